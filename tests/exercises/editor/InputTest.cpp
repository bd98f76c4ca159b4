#include "EditorFixture.h"

#include "platform/core/Exceptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gmock/gmock.h>

using namespace std::string_literals;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

TEST_F(Editor, TypesSelectsFormatsCopiesAndPastes)
{
    QTest::keyClicks(&editor, "one twoo");
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Left, Ctrl | Shift);
    Press(Qt::Key_F, Ctrl);
    Press(Qt::Key_End);
    Press(Qt::Key_Return);
    Press(Qt::Key_A, Ctrl);
    Press(Qt::Key_C, Ctrl);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "one two\r\n");

    Press(Qt::Key_End, Ctrl);
    Press(Qt::Key_V, Ctrl);
    EXPECT_EQ(editor.Text(), "one two\r\none two\r\n");
    EXPECT_FALSE(editor.GetCharFormat(8).Style.Has(FontStyle::Bold));
    EXPECT_TRUE(editor.GetCharFormat(12).Style.Has(FontStyle::Bold));

    editor.Clear();
    editor.Options = eoSingleLine;
    Press(Qt::Key_Insert, Shift);
    Press(Qt::Key_Return);
    EXPECT_EQ(editor.Text(), "one two");
}

TEST_F(Editor, TypesSpecialCharacters)
{
    Press(Qt::Key_Minus, Ctrl);
    Press(Qt::Key_8, Ctrl | Shift);
    Press(Qt::Key_8, Ctrl | Qt::KeypadModifier);
    Press(Qt::Key_Space, Shift);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Return, Shift);
    editor.InsertChar(U'😀');
    EXPECT_EQ(editor.Document().Text(), u"¬«ˈ\u00A0\t\v😀");
    Press(Qt::Key_Backspace);
    EXPECT_EQ(editor.TextLength(), 6);
}

TEST_F(Editor, InsertsComposedAndAccentedLettersOnce)
{
    QInputMethodEvent deadKey("´", {});
    QCoreApplication::sendEvent(&editor, &deadKey);
    EXPECT_EQ(editor.Text(), "");
    QInputMethodEvent commit;
    commit.setCommitString("é");
    QCoreApplication::sendEvent(&editor, &commit);

    editor.SetKeyboardLanguage(LANG_GERMAN);
    Press(Qt::Key_A, Ctrl);
    Press(Qt::Key_F2, Ctrl);
    Press(Qt::Key_E);
    EXPECT_EQ(editor.Text(), "éäè");
}

TEST_F(Editor, AccentAidFollowsTheLanguageAndLeavesAltGrAlone)
{
    editor.SetKeyboardLanguage(LANG_FRENCH);
    Press(Qt::Key_O, Ctrl);
    Press(Qt::Key_F6, Ctrl);
    Press(Qt::Key_A); // takes no cedilla
    Press(Qt::Key_F5, Ctrl);
    QKeyEvent withAltGr(QEvent::KeyPress, Qt::Key_O, Qt::GroupSwitchModifier, "ø");
    QCoreApplication::sendEvent(&editor, &withAltGr);
    Press(Qt::Key_N, Shift);
    editor.SetKeyboardLanguage(LANG_ENGLISH);
    Press(Qt::Key_F1, Ctrl);
    Press(Qt::Key_F2, Ctrl);
    EXPECT_EQ(editor.Text(), "œaøÑ£");
}

TEST_F(Editor, ShiftArrowMovesTheMovingEndOfASelectionSetFromOutside)
{
    editor.SetText("one two");
    editor.SetSelection(4, 6);
    Press(Qt::Key_Right, Shift);
    EXPECT_EQ(editor.GetSelText(), "two");
}

TEST_F(Editor, ShowsStoredPhoneticFormatsInThePhoneticFont)
{
    TEditorDocument document;
    document.Append(u"a", {.Name = "IPA"});
    document.Append(u"b", {.Name = "Arial", .Style = PhoneticStyle, .Size = 20});
    Load(document);
    EXPECT_EQ(editor.GetCharFormat(0).Name, "DejaVu Sans");
    EXPECT_EQ(editor.GetCharFormat(1), editor.GetCharFormat(0));
}

TEST_F(Editor, ReadOnlyTextIsCopiedButNeverChanged)
{
    editor.SetText("one two three");
    editor.SetReadOnly(true);
    editor.Options = eoCanCopyFrom;
    QTest::mousePress(&editor, Qt::LeftButton, {}, PointOf(4));
    QMouseEvent drag(QEvent::MouseMove, PointOf(7), PointOf(7), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&editor, &drag);
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, PointOf(7));
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_X, Qt::Key_V, Qt::Key_G})
        Press(key, Ctrl);
    for (const Qt::Key key : {Qt::Key_Q, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return})
        Press(key);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "two");
    EXPECT_EQ(editor.Text(), "one two three");
    QTest::mouseDClick(&editor, Qt::LeftButton, {}, PointOf(10));
    EXPECT_EQ(editor.GetSelText(), "three");
}

TEST_F(Editor, PastesFormattedLinesIntoOneLineWithTheirFormats)
{
    TEditorDocument copied;
    copied.Append(u"ab\r");
    copied.Append(u"cd", {.Style = FontStyle::Bold});
    auto data = std::make_unique<QMimeData>();
    data->setData("Brightfold Text", QByteArray::fromStdString(EncodeEditorStream(copied, {0, copied.Length()})));
    QGuiApplication::clipboard()->setMimeData(data.release());
    editor.Options = eoSingleLine;
    Press(Qt::Key_V, Ctrl);
    EXPECT_EQ(editor.Text(), "abcd");
    ASSERT_EQ(editor.Document().Formats.GetCount(), 1);
    EXPECT_EQ(TCharRange(editor.Document().Formats.GetItem(0)), (TCharRange{2, 4}));
}

TEST_F(Editor, KeepsItsDocumentWhenAStreamOrClipboardIsDamaged)
{
    editor.SetText("keep");
    editor.SelectAll();
    TMemoryStream foreign("BFFX\0\2"s);
    EXPECT_THAT([&] { editor.LoadFromStream(&foreign); }, ThrowsMessage<Exception>(HasSubstr("Invalid file format")));
    auto data = std::make_unique<QMimeData>();
    data->setData("Brightfold Text", QByteArray("BFFE\3\0", 6));
    QGuiApplication::clipboard()->setMimeData(data.release());
    EXPECT_THAT([&] { editor.PasteFromClipboard(); }, ThrowsMessage<Exception>(HasSubstr("Unexpected file version")));
    EXPECT_EQ(editor.Text(), "keep");
    EXPECT_EQ(editor.GetSelText(), "keep");
}

TEST_F(Editor, PutsTheCaretOfALoadedTextAtTheEndOfItsStoredSelection)
{
    TEditorDocument document;
    document.Append(u"0123456789");
    const std::string bytes =
        EncodeEditorStream(document, {0, 10}, {.Selection = {.Caret = 2, .SelStart = 3, .SelEnd = 7}});
    for (const auto& [options, caret] : {std::pair{TEditorOptions(), 7}, {TEditorOptions(eoIgnoreSelection), 0}}) {
        editor.Options = options;
        TMemoryStream stream(bytes);
        editor.LoadFromStream(&stream);
        EXPECT_EQ(editor.CaretPos(), caret);
        EXPECT_TRUE(editor.Selection().IsEmpty());
        EXPECT_FALSE(editor.Modified());
    }
}

TEST_F(Editor, CtrlSpaceTakesFormatsAndLinksFromTheSelectionOnly)
{
    TEditorDocument document;
    document.Append(u"a ");
    document.Append(u"link", {.Style = FontStyle::Bold}, "7");
    Load(document);
    Press(Qt::Key_Space, Ctrl);
    EXPECT_EQ(editor.Markups().GetCount(), 1);
    editor.SetSelection(2, 6);
    Press(Qt::Key_Space, Ctrl);
    EXPECT_EQ(editor.Markups().GetCount(), 0);
    EXPECT_EQ(editor.Document().Formats.GetCount(), 0);
    EXPECT_EQ(editor.Text(), "a link");
}

TEST_F(Editor, LeavesASelectionBeyondItsEndsAndKeepsStillInAnEmptyText)
{
    editor.SetText("abcdefgh");
    for (const auto& [key, caret] : {std::pair{Qt::Key_Right, 6}, {Qt::Key_Left, 1}}) {
        editor.SetSelection(2, 5);
        Press(key);
        EXPECT_EQ(editor.CaretPos(), caret);
        EXPECT_TRUE(editor.Selection().IsEmpty());
    }
    editor.Clear();
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End,
                              Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_Delete})
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Shift, Ctrl, Ctrl | Shift})
            Press(key, modifiers);
    Press(Qt::Key_Z, Ctrl); // there is no undo
    EXPECT_EQ(editor.CaretPos(), 0);
    EXPECT_EQ(editor.Text(), "");
}

TEST_F(Editor, CutKeepsATextThatTheClipboardCannotHold)
{
    editor.SetText(QString("word ").repeated(14'000));
    editor.SelectAll();
    EXPECT_THROW(editor.CutToClipboard(), ERangeError);
    EXPECT_EQ(editor.TextLength(), 70'000);
}

TEST_F(Editor, FollowsLinksAndOffersWords)
{
    TEditorDocument document;
    document.Append(u"one", {}, "12");
    document.Append(u"two", {}, "G12");
    document.Append(u" well-kn¬own");
    Load(document);
    QStringList seen;
    editor.OnTargetSelect = [&](unsigned id) { seen << QString("#%1").arg(id); };
    editor.OnStringTargetSelect = editor.OnLookupWordEvent = [&](const QString& text) { seen << text; };
    for (const int pos : {1, 4, 9})
        QTest::mouseClick(&editor, Qt::LeftButton, {}, PointOf(pos));
    QTest::mouseClick(&editor, Qt::RightButton, {}, PointOf(9));
    editor.Options = eoTargetDblClk;
    QTest::mouseClick(&editor, Qt::LeftButton, {}, PointOf(1));
    EXPECT_EQ(seen.join(' '), "#12 G12 well-known");

    Press(Qt::Key_H, Ctrl);
    Press(Qt::Key_Delete, Ctrl);
    EXPECT_EQ(editor.Markups().GetCount(), 1);
    EXPECT_EQ(editor.GetSelText(), "one");
}

TEST_F(Editor, MarksAWordOnceItIsFinished)
{
    editor.SetDisplayOptions(doShowSpell);
    editor.OnSpellCheckWord = [](TSpellCheckWord& word) { return !word.UnderConstruction && word.Text != "good"; };
    const TSpellCheckList& marks = editor.Document().SpellMarks;
    QTest::keyClicks(&editor, "bda good wrod");
    EXPECT_EQ(marks.Bounds(), (TCharRange{0, 3}));
    Press(Qt::Key_Home);
    ASSERT_EQ(marks.GetCount(), 2);
    EXPECT_EQ(TCharRange(marks.GetItem(1)), (TCharRange{9, 13}));
}

TEST_F(Editor, RechecksTheWordsAroundAnEdit)
{
    const struct
    {
        QString Text;
        int Caret;
        Qt::Key Key;
        std::vector<QString> Checked; // "*" while the word is being typed
    } cases[] = {
        {"abc defgh ij", 7, Qt::Key_X, {"defxgh"}},        {"abc defgh) ij", 7, Qt::Key_X, {"defxgh", "ij"}},
        {"abc defgh ij", 9, Qt::Key_Backspace, {"defg*"}}, {"abc defgh ij", 3, Qt::Key_X, {"abcx*"}},
        {"abc \\~ab cd", 7, Qt::Key_X, {"\\~a", "xb"}},
    };
    editor.SetDisplayOptions(doShowSpell);
    std::vector<QString> checked;
    editor.OnSpellCheckWord = [&](TSpellCheckWord& word) {
        checked.push_back(word.Text + (word.UnderConstruction ? "*" : ""));
        return word.Text.size() > 2;
    };
    for (const auto& [text, caret, key, expected] : cases) {
        editor.SetText(text);
        editor.SetCaretPos(caret, {});
        checked.clear();
        Press(key);
        EXPECT_EQ(checked, expected) << text.toStdString();
    }
    const TSpellCheckList& marks = editor.Document().SpellMarks;
    editor.SetText("abc defgh) ijk");
    editor.SetCaretPos(7, {});
    Press(Qt::Key_X);
    EXPECT_EQ(marks.GetCount(), 3); // the word behind the range is marked once
}

TEST_F(Editor, MovesBetweenFieldsAndHighlightsTheCurrentOne)
{
    TEditorDocument document;
    for (int field = 0; field < 2; ++field) {
        const TCharRange range = document.Append(u"\uE000ab\uE001 ", {.Color = clRed});
        document.Anchors.AddSorted({range.Start, range.Start + 1}, {.Kind = AnchorKind::Opening});
        document.Anchors.AddSorted({range.Start + 3, range.Start + 4}, {.Kind = AnchorKind::Closing});
    }
    editor.SetDisplayOptions(doHighlightAnchor);
    Load(document);
    std::vector<std::array<int, 3>> states;
    editor.OnAnchorChange = [&](int opening, int closing, int at) { states.push_back({opening, closing, at}); };
    Press(Qt::Key_Tab, Ctrl);
    Press(Qt::Key_Tab, Ctrl);
    EXPECT_EQ(editor.CaretPos(), 8);
    EXPECT_EQ(editor.GetCharFormat(1).Color, clRed);
    EXPECT_EQ(editor.GetCharFormat(6).Color, clBlack);
    Press(Qt::Key_Right);
    EXPECT_EQ(states, (decltype(states){{2, 3, 3}, {-1, -1, -1}}));
}

} // namespace
