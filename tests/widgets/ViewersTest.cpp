#include "base/program/CourseSettings.h"
#include "base/program/LearnerOptions.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "support/common/Children.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"
#include "support/sound/SoundServer.h"
#include "widgets/DictionaryViewer.h"
#include "widgets/EntryText.h"
#include "widgets/ErrorViewer.h"
#include "widgets/GlyphBand.h"
#include "widgets/ListLabel.h"
#include "widgets/MicroPlayer.h"
#include "widgets/NoteWindow.h"
#include "widgets/SharedPictures.h"

#include <QGuiApplication>

#include <QPlainTextEdit>
#include <QTest>

namespace {

void Drag(QWidget& widget, QPoint from, QPoint distance)
{
    QTest::mousePress(&widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(&widget, from + distance);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, from);
}

// Where the learner clicks: on whatever lies on top there.
void ClickGlyph(TDictionaryViewer& viewer, Glyph glyph)
{
    auto& band = ChildOf<TGlyphBand>(viewer);
    const QPoint place = band.mapTo(&viewer, ToQPoint(band.GlyphRect(glyph).Center()));
    QWidget* target = viewer.childAt(place);
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&viewer, place));
}

// The common audio item has a low tone and then a high one: the male and the female voice of "cat".
void UseSpokenDictionary(TPlanCourse& course)
{
    TSamples sound = Tone(400, 300);
    std::ranges::copy(Tone(900, 300), std::back_inserter(sound));
    course.Dictionary.Close();
    course.Patch(TContainerWriter()
                     .Add("DICT.WAV", WavFile(sound))
                     .Add(MakeTable("_DCT", "ID LANGUAGE WORD$ MEDIA_M$ MEDIA_F$ PRIMARYTRANSLATION_FRENCH$")
                              .Row({1, LANG_ENGLISH, "cat", "dict:0,300", "dict:300,600", "chat"})
                              .Row({2, LANG_ENGLISH, "kitten", "", "", "petit {cat}"})));
    course.Dictionary.Open(false);
    course.Dictionary.BuildIndex();
}

// "shore" links to "bank²", whose grammar is feminine; "reef" links to a word without grammar. Superscript digits
// survive only outside the primary translation.
void UseLinkedDictionary(TPlanCourse& course)
{
    course.Dictionary.Close();
    course.Patch(TContainerWriter().Add(
        MakeTable("_DCT", "ID LANGUAGE WORD$ GENDER PRIMARYTRANSLATION_FRENCH$ SECONDARYTRANSLATION_FRENCH$")
            .Row({1, LANG_ENGLISH, "bank²", 2, "rive", ""})
            .Row({2, LANG_ENGLISH, "shore", 5, "côte", "{bank²}"})
            .Row({3, LANG_ENGLISH, "cape", 0, "cap", ""})
            .Row({4, LANG_ENGLISH, "reef", 0, "récif {cape}", ""})));
    course.Dictionary.Open(false);
    course.Dictionary.BuildIndex();
}

double HeardPitch(TSoundServer& server)
{
    EXPECT_TRUE(WaitFor([] { return !IsWavePlaying(); }));
    const double pitch = Pitch(WithoutSilence(server.Heard()));
    server.Forget();
    return pitch;
}

} // namespace

TEST(NoteWindow, CollapsesSnapsAndResizesByMouse)
{
    TScreenStage stage(Layout::Classic);
    TNoteWindow note(&stage.Frame);
    note.SetBounds(TRect::Bounds(100, 100, 200, 120));
    note.show();

    for (const int height : {20, 120}) {
        QTest::mouseClick(&note, Qt::LeftButton, {}, {190, 10});
        EXPECT_EQ(note.height(), height);
    }
    Drag(note, {60, 10}, {-85, 50});
    EXPECT_EQ(note.pos(), QPoint(0, 150));
    Drag(note, {60, 10}, {0, -150});
    EXPECT_EQ(note.pos(), QPoint(0, 0));
    Drag(note, {60, 10}, {5, 5});
    EXPECT_EQ(note.pos(), QPoint(0, 19));
    Drag(note, {197, 117}, {-100, 30});
    EXPECT_EQ(note.size(), QSize(170, 150));
}

// An edge within 20 pixels of its place goes there: the left edge to 0, the top to the navigation bar's 19, the right
// and bottom edges to 2 pixels inside the screen, which the note never crosses.
TEST(NoteWindow, SnapsToTheEdgesOfItsScreen)
{
    TScreenStage stage(Layout::Classic);
    TNoteWindow note(&stage.Frame);
    note.show();
    const int right = stage.Frame.width() - note.width() - 2, bottom = stage.Frame.height() - note.height() - 2;
    const struct
    {
        TPoint To, Lands;
    } cases[] = {
        {{20, 100}, {0, 100}},
        {{21, 100}, {21, 100}},
        {{300, 39}, {300, 19}},
        {{300, 40}, {300, 40}},
        {{right - 20, 100}, {right, 100}},
        {{right - 21, 100}, {right - 21, 100}},
        {{right + 50, 100}, {right, 100}},
        {{300, bottom - 20}, {300, bottom}},
    };
    for (const auto& [to, lands] : cases) {
        note.MoveTo(to);
        EXPECT_EQ(note.BoundsRect().TopLeft(), lands) << to.X << ", " << to.Y;
    }
}

// Only the grip's innermost 8 pixels size both ways; the rest of it lies on the paper and moves the note.
TEST(NoteWindow, SizesFromItsBordersAndTheCornerOfTheGrip)
{
    TScreenStage stage(Layout::Classic);
    TNoteWindow note(&stage.Frame);
    const TRect start = TRect::Bounds(100, 100, 200, 120);
    const struct
    {
        QPoint Pressed;
        TRect Bounds;
    } cases[] = {
        {{193, 113}, TRect::Bounds(100, 100, 210, 130)},
        {{191, 111}, start.Offset(10, 10)},
        {{186, 117}, TRect::Bounds(100, 100, 200, 130)},
        {{2, 60}, TRect::Bounds(110, 100, 190, 120)},
    };
    for (const auto& [pressed, bounds] : cases) {
        note.SetBounds(start);
        note.show();
        Drag(note, pressed, {10, 10});
        EXPECT_EQ(note.BoundsRect(), bounds) << pressed.x() << ", " << pressed.y();
    }
    EXPECT_EQ(ChildOf<QPlainTextEdit>(note).geometry(), QRect(4, 24, note.width() - 8, note.height() - 42));
}

// The band in the grammar frame's colour, the edge in the note band's, around the note paper.
TEST(NoteWindow, PaintsItsBandFrameAndPaper)
{
    TScreenStage stage(Layout::Classic);
    TNoteWindow note(&stage.Frame);
    note.SetBounds(TRect::Bounds(100, 100, 200, 120));
    note.show();
    const QImage image = note.grab().toImage();
    const struct
    {
        QPoint At;
        SchemeColor Color;
    } cases[] = {
        {{0, 60}, SchemeColor::NoteBand},
        {{100, 0}, SchemeColor::NoteBand},
        {{100, 12}, SchemeColor::GrammarFrame},
        {{100, 60}, SchemeColor::NotePaper},
    };
    for (const auto& [at, color] : cases)
        EXPECT_EQ(QColor(image.pixel(at)), ToQColor(GetSchemeColor(color))) << at.x() << ", " << at.y();
}

TEST(ErrorViewer, StaysClearOfTheHeaderAndTheRightEdge)
{
    TScreenStage stage(Layout::FaceLift);
    TErrorViewer viewer(&stage.Frame);
    viewer.Texts.AddStrings({"Short"}, LANG_ENGLISH);
    const int oneLine = viewer.GetRequiredHeight();
    viewer.Texts.AddStrings({QString("long ").repeated(30)}, LANG_FRENCH);
    EXPECT_GT(viewer.GetRequiredHeight(), oneLine);

    viewer.ShowAt(TRect::Bounds(800, 130, 40, 20), false);
    EXPECT_EQ(viewer.y(), 156);
    EXPECT_EQ(viewer.BoundsRect().Right, stage.Frame.width() - 4);
}

TEST(ErrorViewer, StaysAboveItsItemInTheClassicLayout)
{
    TScreenStage stage(Layout::Classic);
    TErrorViewer viewer(&stage.Frame);
    viewer.Texts.AddStrings({"Short"}, LANG_ENGLISH);
    viewer.resize(viewer.width(), viewer.GetRequiredHeight());
    viewer.ShowAt(TRect::Bounds(100, 10, 40, 20), false);
    EXPECT_EQ(viewer.y(), 10 - viewer.height() - 4);
}

TEST(ErrorViewer, MovesLeftOnlyWhatWouldCrossTheRightEdge)
{
    TScreenStage stage(Layout::Classic);
    TErrorViewer viewer(&stage.Frame);
    viewer.Texts.AddStrings({"Short"}, LANG_ENGLISH);
    const int right = stage.Frame.width() - viewer.width();
    const struct
    {
        int Center, Left;
    } cases[] = {{right, right}, {right - 3, right - 3}, {right + 1, right - 4}, {right + 300, right - 4}};
    for (const auto& [center, left] : cases) {
        viewer.ShowAt(TRect::Bounds(center - 10, 300, 20, 20), false);
        EXPECT_EQ(viewer.x(), left) << center;
    }
}

TEST(DictionaryViewer, ShowsEntriesAndFollowsTheirLinks)
{
    TScreenStage stage(Layout::FaceLift);
    UseSpokenDictionary(stage.Course);
    Settings().ResolveDictionaryLinks = true;
    TDictionaryViewer viewer(&stage.Frame);
    auto& text = ChildOf<TEntryText>(viewer);
    int added = 0;
    viewer.OnAddToMyWords = [&](int id, int) { added = id; };

    viewer.ShowWord("dog", {});
    EXPECT_FALSE(viewer.isVisible());
    viewer.ShowWord("kitten", TRect::Bounds(300, 400, 40, 20));
    EXPECT_EQ(text.toPlainText(), "petit cat\ncat    chat");
    EXPECT_EQ(viewer.BoundsRect().Bottom, 396);

    QTextCursor link(text.document());
    link.setPosition(7);
    QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, text.cursorRect(link).center());
    EXPECT_TRUE(WaitFor([&] { return text.toPlainText() == "chat"; }, 5000));
    ClickGlyph(viewer, Glyph::MyWords);
    EXPECT_EQ(added, 1);

    EXPECT_EQ(text.SetMarkedText("{b²} } {a} {b²} {"), QStringList({"b²", "a"}));
    EXPECT_EQ(text.toPlainText(), "b } a b {");
}

// A linked entry starts with its target as written, then its grammar and two blanks, even where it has none.
TEST(DictionaryViewer, AppendsLinkedEntriesWithTheirGrammar)
{
    TScreenStage stage(Layout::Classic);
    UseLinkedDictionary(stage.Course);
    Settings().ResolveDictionaryLinks = true;
    TDictionaryViewer viewer(&stage.Frame);
    auto& text = ChildOf<TEntryText>(viewer);
    const struct
    {
        QString Word;
        bool HideGender;
        QString Shown;
    } cases[] = {
        {"shore", false, "côte, bank\nbank²  f  rive"},
        {"shore", true, "côte, bank\nbank²  rive"},
        {"reef", false, "récif cape\ncape    cap"},
        {"reef", true, "récif cape\ncape  cap"},
    };
    for (const auto& [word, hideGender, shown] : cases) {
        Settings().HideDictionaryGender = hideGender;
        viewer.ShowWord(word, {}, ShowWordOption::Silent);
        EXPECT_EQ(text.toPlainText(), shown) << word.toStdString() << " " << hideGender;
    }
    Settings().HideDictionaryGender = false;
}

// The word and its grammar words start on one line, right of the viewer's left edge; the glyphs end 2 pixels inside
// its right edge, and a long word leaves 12 pixels and the grammar's width beside them.
TEST(DictionaryViewer, PlacesItsLabelsAndGlyphsInTheTitleBand)
{
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        TScreenStage stage(layout);
        UseLinkedDictionary(stage.Course);
        TDictionaryViewer viewer(&stage.Frame);
        viewer.ShowWord("shore", TRect::Bounds(300, 400, 40, 20), ShowWordOption::Silent);
        const auto labels = viewer.findChildren<TListLabel*>(Qt::FindDirectChildrenOnly);
        const auto labelOf = [&](const QString& caption) {
            const auto found = std::ranges::find(labels, caption, &TListLabel::Caption);
            return found == labels.end() ? nullptr : *found;
        };
        TListLabel* const wordLabel = labelOf("shore");
        TListLabel* const grammarLabel = labelOf(" n m  ");
        ASSERT_TRUE(wordLabel && grammarLabel);
        const QRect word = wordLabel->geometry(), grammar = grammarLabel->geometry();
        const QRect band = ChildOf<TGlyphBand>(viewer).geometry();
        const int top = GetLayoutMetric(LayoutMetric::ViewerLabelTop);
        EXPECT_EQ(word.topLeft(), QPoint(8, top));
        EXPECT_EQ(grammar.topLeft(), QPoint(word.right() + 1, top));
        EXPECT_EQ(band.right() + 1, viewer.width() - 2);
        EXPECT_EQ(band.top(), GetLayoutMetric(LayoutMetric::ViewerGlyphBandTop));

        const QString longWord = QString("long").repeated(12);
        stage.Course.Dictionary.Close();
        stage.Course.Patch(
            TContainerWriter().Add(MakeTable("_DCT", "ID LANGUAGE WORD$ GENDER PRIMARYTRANSLATION_FRENCH$")
                                       .Row({1, LANG_ENGLISH, longWord, 4, "long"})));
        stage.Course.Dictionary.Open(false);
        stage.Course.Dictionary.BuildIndex();
        viewer.ShowWord(longWord, {}, ShowWordOption::Silent);
        EXPECT_EQ(wordLabel->Caption(), longWord);
        EXPECT_EQ(wordLabel->width(), viewer.width() - band.width() - 12 - grammarLabel->width());
    }
}

namespace {

// The shape of the application's cursor when the watched widget is shown.
class TCursorAtShow : public QObject
{
public:
    explicit TCursorAtShow(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            Shape = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        return false;
    }
    std::optional<Qt::CursorShape> Shape;
};

} // namespace

TEST(DictionaryViewer, ShowsTheWaitCursorWhileItLooksAWordUp)
{
    TScreenStage stage(Layout::Classic);
    UseLinkedDictionary(stage.Course);
    TDictionaryViewer viewer(&stage.Frame);
    const TCursorAtShow cursor(viewer);
    viewer.ShowWord("shore", {});
    EXPECT_EQ(cursor.Shape, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    viewer.ShowWord("zebra", {});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Above its word and inside the screen, 4 pixels from its right and bottom edges and, in the face-lift layout, below
// the header; without translations it is only its title band.
TEST(DictionaryViewer, StaysInsideTheScreen)
{
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        TScreenStage stage(layout);
        UseSpokenDictionary(stage.Course);
        TDictionaryViewer viewer(&stage.Frame);
        // The viewer's top-left corner, and its bottom edge.
        const auto show = [&](const TRect& word) {
            viewer.ShowWord("cat", word, ShowWordOption::Silent);
            return std::pair{viewer.BoundsRect().TopLeft(), viewer.BoundsRect().Bottom};
        };
        const int top = layout == Layout::FaceLift ? GetLayoutMetric(LayoutMetric::VocaroPanelHeight) + 108 : 0;
        const int right = stage.Frame.width() - viewer.width() - 4, bottom = stage.Frame.height() - 4;
        const auto [above, aboveBottom] = show(TRect::Bounds(100, 400, 40, 20));
        EXPECT_EQ(above.X, 120);
        EXPECT_EQ(aboveBottom, 396);
        EXPECT_EQ(show(TRect::Bounds(stage.Frame.width() - 10, 400, 20, 20)).first.X, right);
        EXPECT_EQ(show(TRect::Bounds(-200, 10, 20, 20)).first, TPoint(0, top));
        EXPECT_EQ(show(TRect::Bounds(100, 5000, 20, 20)).second, bottom);
        EXPECT_EQ(show({}), std::pair(TPoint(110, bottom - viewer.height()), bottom));

        Settings().NoTranslations = true;
        viewer.ShowWord("cat", {}, ShowWordOption::Silent);
        EXPECT_EQ(viewer.height(), GetLayoutMetric(LayoutMetric::ViewerBandHeight) +
                                       GetLayoutMetric(LayoutMetric::CollapsedViewerExtra));
        EXPECT_TRUE(ChildOf<TEntryText>(viewer).isHidden());
        Settings().NoTranslations = false;
    }
}

TEST(DictionaryViewer, SpeaksInTheChosenVoice)
{
    TSoundServer server;
    TScreenStage stage(Layout::Classic);
    UseSpokenDictionary(stage.Course);
    TDictionaryViewer viewer(&stage.Frame);
    viewer.ShowWord("cat", {});
    EXPECT_NEAR(HeardPitch(server), 400, 40);
    ClickGlyph(viewer, Glyph::FemaleVoice);
    EXPECT_NEAR(HeardPitch(server), 900, 90);

    // As a word card holds it, for its speaker buttons only.
    TDictionaryViewer card(&stage.Frame);
    card.resize(96, 40);
    card.ShowWord("cat", {}, {ShowWordOption::LookUpOnly, ShowWordOption::Silent});
    card.show();
    ClickGlyph(card, Glyph::MaleVoice);
    EXPECT_NEAR(HeardPitch(server), 400, 40);

    // The accent counts for more than the voice.
    EXPECT_EQ(ChooseWordRecording({"am", "af", "bm", ""}, true, false), "bm");
    EXPECT_EQ(ChooseWordRecording({"am", "af", "", ""}, true, false), "af");
}

TEST(MicroPlayer, PausesSeeksAndHidesAtTheEnd)
{
    TSoundServer server;
    TScreenStage stage(Layout::FaceLift);
    stage.Course.Patch(TContainerWriter().Add("LONG.WAV", WavFile(Tone(500, 20'000))));
    TMicroPlayer player(&stage.Frame);
    TMediaPosition& bar = player.PositionBar();
    const TRect place = TRect::Bounds(10, 200, 160, 20);

    player.ShowPlayer(place, "LONG.WAV", 1000, 19'000, true, false);
    EXPECT_EQ(bar.Max(), 18'000);
    ASSERT_TRUE(WaitFor([&] { return bar.Position() > 0; }));
    QTest::mouseClick(&player, Qt::LeftButton, {}, {14, 10});
    EXPECT_FALSE(GetAudioPlayer().IsPlaying());

    bar.SetPosition(0);
    Drag(bar, {3, bar.height() / 2}, {500, 0});
    EXPECT_EQ(bar.Position(), bar.Max());
    player.TogglePlay();
    EXPECT_TRUE(WaitFor([&] { return player.isHidden() && player.ShowPlay(); }, 10'000));

    player.ShowPlayer(place, "MISSING.WAV", 0, 0, true, false);
    EXPECT_TRUE(player.isHidden() && player.ShowPlay());
}

namespace {

// A bar whose thumb travels over exactly `range` pixels.
struct TPositionBarStage
{
    explicit TPositionBarStage(int range, int max)
    {
        Thumb = CenteredImageRect(TRect::Bounds(0, 0, 100, 16), SharedImage::MediaDiamond).Width();
        Bar.resize(range + Thumb, 16);
        Bar.SetMax(max);
        Bar.OnChange = [this] { ++Changes; };
        Bar.show();
    }
    TScreenStage Stage{Layout::Classic};
    TMediaPosition Bar{&Stage.Frame};
    int Thumb = 0;
    int Changes = 0;
};

} // namespace

TEST(MicroPlayer, DraggedThumbRoundsHalvesToEven)
{
    const struct
    {
        int max, x, position;
    } cases[] = {
        {3, 15, 0}, {3, 45, 2}, {3, 75, 2}, {900, 30, 300}, {1000, 500, 1000}, {1000, -40, 0},
    };
    for (const auto& [max, x, position] : cases) {
        TPositionBarStage stage(90, max);
        const int y = stage.Bar.height() / 2;
        QTest::mousePress(&stage.Bar, Qt::LeftButton, {}, {stage.Thumb / 2, y});
        QTest::mouseMove(&stage.Bar, {x + stage.Thumb / 2, y});
        QTest::mouseRelease(&stage.Bar, Qt::LeftButton, {}, {x + stage.Thumb / 2, y});
        EXPECT_EQ(stage.Bar.Position(), position) << max << " " << x;
        EXPECT_EQ(stage.Changes, position == 0 ? 0 : 1) << max << " " << x;
    }
}

constexpr QRgb TrackGrey = 0xEBEBEB;

TEST(MicroPlayer, PlayedPartOfTheBarStopsAtTheThumb)
{
    TScreenStage stage(Layout::FaceLift);
    TMicroPlayer player(&stage.Frame);
    player.ShowPlayer(TRect::Bounds(10, 200, 200, 20), "", 0, 0, false, false);
    TMediaPosition& bar = player.PositionBar();
    // Three pixels on the right keep the thumb at the end inside the panel's frame.
    EXPECT_EQ(bar.geometry(), QRect(30, 2, 167, 16));

    // Over a track that is unplayed on both sides, the thumb's translucent rim looks the same left and right.
    const int thumb =
        CenteredImageRect(TRect::Bounds(0, 0, bar.width(), bar.height()), SharedImage::MediaDiamond).Width();
    const int left = (bar.width() - thumb) / 2;
    bar.SetMax(bar.width() - thumb);
    bar.SetPosition(left);
    const QImage image = bar.grab().toImage();
    const int playedRow = bar.height() / 2 - 1;
    EXPECT_NE(image.pixel(left - 1, playedRow) & 0xFFFFFF, TrackGrey);
    EXPECT_EQ(image.pixel(left, playedRow), image.pixel(left + thumb - 1, playedRow));

    // Nothing played and no thumb while there is nothing to play.
    bar.SetMax(0);
    const QImage empty = bar.grab().toImage();
    for (const int x : {thumb, bar.width() / 2})
        EXPECT_EQ(empty.pixel(x, playedRow) & 0xFFFFFF, TrackGrey) << x;
}
