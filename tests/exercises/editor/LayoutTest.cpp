#include "EditorFixture.h"

#include "base/graphics/TextOutput.h"

#include <random>

namespace {

TEST_F(Editor, BreaksLinesByItsRules)
{
    const struct
    {
        QString Text;
        QString Lines;
    } cases[] = {
        {"one two three four", "one two |three four"},
        {"a abcdefghijklm", "a |abcdefghij|klm"},
        {"abc def.ghijk", "abc |def.ghijk"},
        {"abc def-ghijk", "abc def-|ghijk"},
        {"abc def¬ghijk", "abc def¬|ghijk"},
        {"ab¦c de fghij", "ab¦|c de fghij"},
        {"abc def\u00A0ghi", "abc |def\u00A0ghi"},
        {"\uE000abcdefghijk", "\uE000abcdefghi|jk"},
        {"ab\vc\r", "ab\v|c\r|"},
    };
    editor.SetFont({"Courier New", 15});
    editor.SetOutputWidth(editor.Font().TextWidth("0123456789") + 1);
    for (const auto& [text, expected] : cases) {
        editor.SetText(text);
        editor.SetRangeStyle(5, 6, FontStyle::Bold, true); // a format never makes a break
        QStringList lines;
        for (const TDisplayLine& line : editor.DisplayList().Lines())
            lines << text.mid(line.Start, line.Length);
        EXPECT_EQ(lines.join('|'), expected);
    }
    editor.SetOutputWidth(1);
    EXPECT_EQ(editor.DisplayList().Lines().size(), 1u);
}

TEST_F(Editor, FillsEveryLineOfAnUnbrokenRunOfLetters)
{
    editor.SetFont({"Courier New", 15});
    editor.SetOutputWidth(editor.Font().TextWidth(QString("a").repeated(40)) + 1);
    editor.SetText(QString("a").repeated(100'000));
    editor.InsertText("bb", 50'001);
    editor.DeleteText(3, 7);
    const std::vector<TDisplayLine> incremental = editor.DisplayList().Lines();
    editor.RelayoutAll();
    ASSERT_TRUE(incremental == editor.DisplayList().Lines());
    ASSERT_EQ(incremental.size(), 2500u);
    for (std::size_t i = 0; i + 1 < incremental.size(); ++i)
        ASSERT_EQ(incremental[i].Length, 40) << "line " << i;
    EXPECT_EQ(incremental.back().Length, 39);
}

TEST_F(Editor, AdvancesTabsToTheirStops)
{
    TEditorDocument document;
    document.Append(u"\t\t\tx");
    document.Tabs = {30, 100};
    Load(document);
    EXPECT_EQ(editor.GetCharInfo(2).X, 100);
    EXPECT_EQ(editor.GetCharInfo(3).X, 120);
    editor.SetFontWidthScale(1.5);
    Load(document);
    EXPECT_EQ(editor.GetCharInfo(3).X, 180);
    editor.SetDisplayOptions(doPseudoTab);
    EXPECT_EQ(editor.GetCharInfo(3).X, 60);
}

TEST_F(Editor, MeasuresWhatItDraws)
{
    for (const QString text : {"AVATAR Wave, To you: ill will", "น้ำที่ดื่มได้ภาษาไทย", "我们学习中文。"}) {
        editor.SetText(text);
        EXPECT_NEAR(editor.GetCharInfo(editor.TextLength()).X, UniGetTextExtent(editor.Font(), text).Width, 1);
    }
}

TEST_F(Editor, AfterRandomEditsEqualsAFreshLayoutAndASavedCopy)
{
    const QStringList pieces = {" ", " ",  "a",  "word ", "longerword", "-",     "¬",
                                "¦", ". ", "\t", "\r",    "ภาษาไทยง่าย", "中文。"};
    std::mt19937 random(7);
    const auto upTo = [&](qsizetype limit) { return int(random() % (limit + 1)); };
    editor.resize(130, 400);
    for (int step = 0; step < 1500; ++step) {
        editor.Update();
        const int pos = upTo(editor.TextLength());
        if (step % 5 < 3)
            editor.InsertText(pieces[upTo(pieces.size() - 1)], pos);
        else if (step % 5 == 3)
            editor.DeleteText(upTo(14), pos);
        else
            editor.SetRangeStyle(pos, pos + upTo(9), FontStyle::Bold, upTo(1));

        const std::vector<TDisplayLine> incremental = editor.DisplayList().Lines();
        const QImage patched = editor.grab().toImage();
        editor.RelayoutAll();
        ASSERT_TRUE(incremental == editor.DisplayList().Lines()) << "step " << step;
        ASSERT_TRUE(patched == editor.grab().toImage()) << "step " << step;
    }

    const TEditorDocument before = editor.Document();
    TMemoryStream stream;
    editor.SaveToStream(stream, 0, editor.TextLength());
    stream.SetPosition(0);
    editor.Clear();
    editor.LoadFromStream(&stream);
    EXPECT_EQ(editor.Document().Text(), before.Text());
    EXPECT_TRUE(editor.Document().Formats == before.Formats);
}

TEST_F(Editor, PaintsIntoARectangleAndKeepsItsOwnLayout)
{
    editor.SetText("one two three four five six");
    const int ownHeight = editor.DocumentHeight();
    TBitmap bitmap(200, 200);
    TCanvas canvas(bitmap);
    const TRect target{100, 100, 160, 200};
    EXPECT_EQ(editor.PaintTo(canvas, target), 3 * ownHeight);
    EXPECT_EQ(editor.DocumentHeight(), ownHeight);

    const QImage blank = TBitmap(200, 200).Image();
    EXPECT_TRUE(bitmap.Image() != blank);
    canvas.FillRect(target, clWhite);
    EXPECT_TRUE(bitmap.Image() == blank);
}

TEST_F(Editor, ScrollsALongTextByWheelAndCaret)
{
    editor.SetScrollBars(ssVertical);
    EXPECT_FALSE(editor.ShowsVerticalScrollBar());
    editor.SetText(QString("some line\r").repeated(100));
    EXPECT_TRUE(editor.ShowsVerticalScrollBar());

    QWheelEvent wheel({5, 5}, {}, {}, {0, -120}, {}, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&editor, &wheel);
    EXPECT_EQ(editor.OffsetY(), 3 * editor.Font().LineHeight());

    editor.SetCaretPos(4);
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Up})
        Press(key);
    EXPECT_GT(editor.CaretPos(), 200);
    EXPECT_EQ(editor.CaretPos() % 10, 4);
    Press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(editor.OffsetY(), editor.DocumentHeight() - editor.height());
}

} // namespace
