// What all modes of the text control share: layout, look-ups, sounds, the preview and printing.
#include "base/program/CourseSettings.h"
#include "base/program/RunOptions.h"
#include "base/style/LayoutMetrics.h"
#include "exercises/controls/ExerciseStage.h"
#include "platform/core/Format.h"

namespace {

using enum TVekControlMode;
using testing::ElementsAre;
using ExerciseText = TExerciseStage;

TEST_F(ExerciseText, StacksLinesAndPictures)
{
    TVekControl& control = AddText(Intro, "a\n\nb\n\nc\td\n{\\PICT:RED.PNG@0,80}e\nf");
    const int spacing = GetLayoutMetric(LayoutMetric::LineSpacing);
    const int line = control.Font().LineHeight() + spacing;
    const int thirdLine = 3 * line + control.Font().LineHeight() / 2 + spacing;
    const auto place = [&](const char* word) {
        return WordRect(control, word).TopLeft() - WordRect(control, "a").TopLeft();
    };
    EXPECT_EQ(place("b"), (TPoint{0, 2 * line}));
    EXPECT_EQ(place("d"), (TPoint{40, thirdLine}));
    EXPECT_EQ(place("e"), (TPoint{120, thirdLine + line}));
    EXPECT_EQ(place("f"), (TPoint{0, thirdLine + line + 80 + spacing}));

    EXPECT_EQ(control.Evaluate(), TExerciseResult());
    EXPECT_TRUE(control.State().Has(ControlState::AllRight));
}

// Before anything is answered. The groups of a text to read are blank slots, not gaps, so they ask for nothing.
TEST_F(ExerciseText, TellsHowMuchIsAnsweredOfAnUntouchedText)
{
    const struct
    {
        TVekControlMode mode;
        const char* text;
        TResultState state;
    } cases[] = {
        {Intro, "a {b} c", TResultState::None},      {Extro, "a {b} c", TResultState::None},
        {FillIn, "a {b} c", TResultState::None},     {FillIn, "a b c", TResultState::Complete},
        {DragDrop, "a b c", TResultState::Complete}, {Answer, "a b c", TResultState::None},
    };
    for (const auto& [mode, text, state] : cases) {
        TVekControl& control = AddText(mode, text);
        EXPECT_EQ(control.GetResultState(), state) << int(mode) << " " << text;
    }
}

TEST_F(ExerciseText, FramesOnTheFirstLineAreWhole)
{
    EXPECT_EQ(AddText(DragDrop, "{a}").Layout().Bounds.Top, 0);
}

// A line goes on past the control's edge and is cut there, wherever the edge falls. Only an author sees that something
// is missing, by a red frame: a shipped Player's run is tagged, which hides it.
TEST_F(ExerciseText, KeepsLinesWholeAndFramesWhatSticksOut)
{
    const auto word = [](const char* text) { return [text](TVekControl& control) { return WordRect(control, text); }; };
    const struct
    {
        TVekControlMode mode;
        const char* text;
        std::function<TRect(TVekControl&)> cut; // the place in whose middle the edge falls
    } cases[] = {
        {Intro, "one two three four five six", word("four")},
        {Intro, "Donaudampfschifffahrtsgesellschaft", word("Donaudampfschifffahrtsgesellschaft")},
        {FillIn, "one {be} two", [](TVekControl& control) { return control.Layout().Gaps.at(0).Rect; }},
    };
    const auto places = [](TVekControl& control) {
        std::vector<TRect> rects;
        for (const TDrawnText& text : control.Layout().Texts)
            rects.push_back(text.Rect);
        for (const TGapPos& gap : control.Layout().Gaps)
            rects.push_back(gap.Rect);
        return rects;
    };
    const auto resize = [](TVekControl& control, int width) {
        TRect bounds = control.BoundsRect();
        bounds.Right = bounds.Left + width;
        control.SetBounds(bounds);
    };
    for (const bool faceLift : {false, true}) {
        Settings().FaceLiftStyle = faceLift;
        for (const auto& [mode, text, cut] : cases) {
            SCOPED_TRACE(Format("%s in the %s layout", text, faceLift ? "face-lift" : "classic").toStdString());
            TVekControl& wide = AddText(mode, text, {R"("be")"});
            const std::vector<TRect> laidOut = places(wide);
            const TRect piece = cut(wide);
            int right = 0;
            for (const TRect& rect : laidOut)
                right = std::max(right, rect.Right);
            EXPECT_FALSE(IsFramedInRed(Shot()));

            TVekControl& narrow = AddText(mode, text, {R"("be")"});
            resize(narrow, piece.Left + piece.Width() / 2);
            EXPECT_EQ(places(narrow), laidOut);
            for (const TDrawnText& drawn : narrow.Layout().Texts)
                EXPECT_EQ(drawn.Rect.Top, laidOut.front().Top) << drawn.Text.toStdString();
            EXPECT_TRUE(IsFramedInRed(Shot()));
            EXPECT_THAT(OverflowReports(), ElementsAre(int(OverflowSource::Text)));

            resize(narrow, right);
            EXPECT_FALSE(IsFramedInRed(Shot()));
            RunOptions().Tagged = true;
            resize(narrow, piece.Left + piece.Width() / 2);
            EXPECT_FALSE(IsFramedInRed(Shot()));
            RunOptions().Tagged = false;
            EXPECT_THAT(OverflowReports(), ElementsAre());
        }
    }
}

TEST_F(ExerciseText, AGroupNumberWithoutDigitsIsReportedAndTheTextStillWorks)
{
    EXPECT_EQ(AddText(MultipleChoice, "\\x {a;} \\o {b;}").Layout().CheckBoxes.size(), 2U);
    TVekControl& control = AddText(DragDrop, "x {a;} y {b;2}");
    const auto& gaps = control.Layout().Gaps;
    ASSERT_EQ(gaps.size(), 2U);
    EXPECT_EQ(gaps[0].GroupNumber, TGroup::NoNumber);
    EXPECT_EQ(gaps[1].GroupNumber, 2);
    ASSERT_TRUE(WaitFor([&] { return !Course.Boxes.Texts.isEmpty(); }));
    EXPECT_THAT(Course.Boxes.Texts, ElementsAre("Group {a;}: '' is not a valid integer value"));
    Drag(control.TileRect("a").Center(), GapAt(control, 0));
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{2, 1, 1}));
}

TEST_F(ExerciseText, IsLaidOutForACheckWhileHidden)
{
    TVekControl& control = AddText(DragDrop, "{a} {b}");
    control.hide();
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{2, 0, 0}));
    EXPECT_FALSE(control.State().Has(ControlState::AllRight));
}

TEST_F(ExerciseText, LinksIconsAndWordsReachTheScreen)
{
    TVekControl& control = AddText(DragDrop, "\\@more|101\\@ \\~c \\~{bell} \\W(top) go{es} lead² \\(aside\\)");
    Click(WordRect(control, "more").Center());
    for (const TTextPlace& icon : control.Layout().Icons)
        Click(icon.Rect.Center());
    for (const char* word : {"go", "lead", "aside"})
        Click(WordRect(control, word).Center(), Qt::RightButton);
    EXPECT_THAT(Requests(),
                ElementsAre("link 101", "play c", "sound bell", "magazine top", "look up goes", "look up lead²"));
}

TEST_F(ExerciseText, AfterSolvingAClickPlaysItsSentence)
{
    TVekControl& control = AddText(Intro, "One two.~a Three~b bell~# silent");
    control.SoundItems = true;
    Click(WordRect(control, "One").Center());
    control.SetInputMode(TInputMode::Listen);
    for (const char* word : {"Three", "One", "bell", "silent"})
        Click(WordRect(control, word).Center());
    EXPECT_THAT(Requests(), ElementsAre("play b", "play a", "sound bell"));
}

// The heading above the first sentence belongs to its track, but the player shows above the sentence.
TEST_F(ExerciseText, AfterSolvingThePlayerShowsAboveTheSentenceNotItsHeading)
{
    TVekControl& control = AddText(Intro, "\\FTea for two\n\nWhat would you like~a\nMilk please~b");
    control.SetInputMode(TInputMode::Listen);
    for (const auto& [word, start] : {std::pair{"would", "What"}, {"Tea", "What"}, {"please", "Milk"}}) {
        Click(WordRect(control, word).Center());
        EXPECT_EQ(TrackPlace() - control.BoundsRect().TopLeft(), WordRect(control, start).TopLeft()) << word;
    }
    EXPECT_THAT(Requests(), ElementsAre("play a", "play a", "play b"));
}

TEST_F(ExerciseText, ThePreviewShowsSolutionsUntilItIsClicked)
{
    TVekControl& control = AddText(DragDrop, "I {am|is} here");
    control.ClickInPreview = true;
    control.OnClick = [&] { control.SetPreview(false); };
    control.SetPreview(true);
    EXPECT_TRUE(control.Layout().Gaps.empty());
    Click(WordRect(control, "am").Center());
    EXPECT_THAT(Entries(control), ElementsAre(""));
}

TEST_F(ExerciseText, AFinishedOneIsGrayButPrintsInColour)
{
    TVekControl& control = AddText(FillIn, "Je {suis}", {R"("suis")"});
    const auto print = [&] {
        TBitmap paper(200, 50);
        TCanvas canvas(paper);
        control.PaintTo(canvas);
        return paper.ToImage();
    };
    const QImage unsolved = print();
    control.Solve(true);
    const QImage onPaper = print();
    const QImage onScreen = Shot();
    EXPECT_NE(onPaper, unsolved);
    control.IncludeState(ControlState::Finished);
    EXPECT_EQ(print(), onPaper);
    EXPECT_NE(Shot(), onScreen);
}

TEST_F(ExerciseText, ASelectedItemIconBlinks)
{
    TVekControl& control = AddText(Intro, "\\& one\n\\& two");
    const QImage unselected = Shot();
    control.SelectItem(1, TItemState::Confirmed);
    EXPECT_NE(Shot(), unselected);
    const TRect icon = control.Layout().Items[1];
    EXPECT_EQ(icon.United(NextChange()), icon);
}

} // namespace
