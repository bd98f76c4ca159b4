#include "speech/panel/SagiPanel.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "media/players/SndPlay.h"
#include "platform/core/Clock.h"
#include "platform/core/Numbers.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TPanelFixture
{
    explicit TPanelFixture(Layout layout = Layout::Classic, const QString& text = "Good morning, Tom") : Stage(layout)
    {
        Panel.setParent(&Stage.Frame);
        Panel.SetBounds(TRect::Bounds(0, 0, 400, 404));
        Panel.SetTextMargins({0, 0, 0, 5});
        Panel.OnRating = [this](ScoreClass rating) { Ratings.push_back(rating); };
        Panel.OnRecordingDone = [this] { ++RecordingsDone; };
        Panel.show();
        Panel.SetText(text);
    }

    // The words by their number among the real ones, as the recognizer scores them.
    void Attempt(std::initializer_list<std::pair<int, int>> scores)
    {
        Panel.BeginAttempt();
        for (const auto& [word, percent] : scores)
            Panel.AddWordScore(Panel.RealWordIndex(word), percent);
        Panel.FinishAttempt();
        ASSERT_TRUE(WaitFor([&] { return !Panel.IsAnimating(); }));
    }

    // The short panel of the exercise and word screens.
    void UseScreensPanel()
    {
        Panel.SetBounds(GetLayoutRect(LayoutArea::RecognitionPanel));
        Panel.SetTextMargins(GetLayoutRect(LayoutArea::RecognitionMargins));
        Panel.SetAltLayout(true);
    }

    // The rows where bars of this colour show their caps above the word, from the word upwards.
    std::vector<int> CapRows(int index, TColor colour)
    {
        Panel.Update();
        const int x = Panel.WordRect(index).Left + 1;
        std::vector<int> rows;
        for (int y = Panel.TextTop(index) - 1; y >= 0; --y) {
            if (Panel.Canvas().Pixel(x, y) == colour && (y == 0 || Panel.Canvas().Pixel(x, y - 1) != colour))
                rows.push_back(y);
        }
        return rows;
    }

    TScreenStage Stage;
    TSagiPanel Panel;
    std::vector<ScoreClass> Ratings;
    int RecordingsDone = 0;
};

} // namespace

TEST(SagiPanel, CutsTheMarkerAndSplitsWords)
{
    TPanelFixture fixture(Layout::Classic, "Yes - please!  ~x");
    TSagiPanel& panel = fixture.Panel;
    EXPECT_EQ(panel.Text(), "Yes - please!");
    EXPECT_EQ(panel.MarkerChar(), u'x');
    EXPECT_EQ(panel.WordItemCount(), 4);
    EXPECT_EQ(panel.RealWordCount(), 2);
    EXPECT_EQ(panel.WordText(panel.RealWordIndex(1)), "please");
    EXPECT_EQ(panel.RealWordIndex(2), -1);
    EXPECT_LT(panel.WordRect(0).Right, panel.WordRect(2).Left);
}

TEST(SagiPanel, ColoursScoresByThreshold)
{
    TPanelFixture fixture;
    const struct
    {
        int percent;
        SchemeColor colour;
    } cases[] = {
        {0, SchemeColor::ScorePoor},  {49, SchemeColor::ScorePoor}, {50, SchemeColor::ScoreFair},
        {79, SchemeColor::ScoreFair}, {80, SchemeColor::ScoreGood}, {100, SchemeColor::ScoreGood},
    };
    for (const auto& [percent, colour] : cases)
        EXPECT_EQ(fixture.Panel.GetConfidenceColor(percent), GetSchemeColor(colour)) << percent;
}

TEST(SagiPanel, WeighsTheSentenceScoreByWordLength)
{
    TPanelFixture fixture;
    TSagiPanel& panel = fixture.Panel;
    int scores = 0;
    panel.OnScore = [&] { ++scores; };
    // "Good" 4, "morning," 8, "Tom" 3: the comma counts too.
    fixture.Attempt({{0, 100}, {1, 50}, {2, 0}});
    EXPECT_EQ(panel.SentenceScore(), Round((400 + 400) / 15.0));
    EXPECT_EQ(scores, 1);

    panel.IsSentenceScoreBoosted = [] { return true; };
    fixture.Attempt({{0, 100}, {1, 100}, {2, 100}});
    EXPECT_EQ(panel.SentenceScore(), 99);
    EXPECT_EQ(panel.BestScore(), 99);
    ASSERT_EQ(panel.History().size(), 2u);
    EXPECT_LT(panel.History()[0].Offset, panel.History()[1].Offset);
}

TEST(SagiPanel, FinishesRepeatModeAfterTwoGoodSentences)
{
    TPanelFixture fixture;
    TSagiPanel& panel = fixture.Panel;
    panel.RepeatMode = true;
    fixture.Attempt({{0, 90}, {1, 90}, {2, 90}});
    fixture.Attempt({{0, 30}, {1, 30}, {2, 30}});
    EXPECT_FALSE(panel.Finished());
    EXPECT_TRUE(fixture.Ratings.empty());
    fixture.Attempt({{0, 100}, {1, 95}, {2, 100}});

    EXPECT_TRUE(panel.Finished());
    EXPECT_EQ(fixture.Ratings, std::vector{ScoreClass::Good});
    EXPECT_EQ(fixture.RecordingsDone, 1);
    // Repeat mode keeps every bar.
    EXPECT_EQ(panel.Words()[0].Marks.size(), 3u);
    EXPECT_FALSE(panel.IsMarkupRunning());

    // The recognizer goes on hearing the learner: a finished panel takes no more bars.
    fixture.Attempt({{0, 100}, {1, 100}, {2, 100}});
    EXPECT_EQ(fixture.Ratings.size(), 1u);
    EXPECT_EQ(panel.Words()[0].Marks.size(), 3u);
    EXPECT_EQ(panel.History().size(), 3u);
}

TEST(SagiPanel, CountsAWordDoneAfterItsFifthAttempt)
{
    TWordItemList words;
    TCanvas canvas;
    words.Build("never right", canvas, 40);
    for (int attempt = 1; attempt <= TWordItemList::MaxAttempts; ++attempt) {
        EXPECT_FALSE(words.IsDone(0)) << attempt;
        words.AddMark(0, 10, attempt, true, 40);
    }
    EXPECT_TRUE(words.IsDone(0));
    EXPECT_FALSE(words.IsDone(1));
    EXPECT_EQ(words.PickWord(), 1);
    // Each bar stands on the one before, at least the smallest bar high.
    EXPECT_EQ(words[0].Marks[1].Offset,
              std::max(10 * 40 / 100, GetLayoutMetric(LayoutMetric::RecognitionMinBarHeight)));
}

TEST(SagiPanel, PractisesTheWordsThatAreNotDoneOneByOne)
{
    TPanelFixture fixture;
    TSagiPanel& panel = fixture.Panel;
    panel.RepeatMode = true;
    int selections = 0;
    panel.OnWordSelected = [&] { ++selections; };
    SetRandomSource([](int) { return 0; });

    // Two good bars take the first word to its target.
    fixture.Attempt({{0, 100}, {1, 30}, {2, 30}});
    EXPECT_EQ(panel.SelectedWord(), -1);
    fixture.Attempt({{0, 100}, {1, 30}, {2, 30}});
    ASSERT_TRUE(WaitFor([&] { return panel.SelectedWord() == panel.RealWordIndex(1); }));
    EXPECT_EQ(selections, 1);

    // A word alone leaves the sentence score as it was.
    const int sentence = panel.SentenceScore();
    for (int attempt = 0; attempt < TWordItemList::MaxAttempts; ++attempt)
        fixture.Attempt({{1, 40}});
    EXPECT_EQ(panel.SentenceScore(), sentence);
    EXPECT_EQ(panel.Words()[panel.RealWordIndex(1)].Attempts, TWordItemList::MaxAttempts);
    ASSERT_TRUE(WaitFor([&] { return panel.SelectedWord() == panel.RealWordIndex(2); }));
    SetRandomSource(nullptr);
}

TEST(SagiPanel, ShowsOnlyTheNewestAttemptOutsideRepeatMode)
{
    TPanelFixture fixture;
    TSagiPanel& panel = fixture.Panel;
    fixture.Attempt({{0, 90}, {1, 20}, {2, 90}});
    QTest::mouseClick(&panel, Qt::LeftButton, {}, ToQPoint(panel.WordRect(panel.RealWordIndex(1)).Center()));
    ASSERT_EQ(panel.SelectedWord(), panel.RealWordIndex(1));
    fixture.Attempt({{1, 60}});
    EXPECT_EQ(panel.Words()[panel.RealWordIndex(1)].Marks.size(), 1u);
    EXPECT_EQ(panel.Words()[panel.RealWordIndex(0)].Marks.size(), 1u);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, ToQPoint(panel.WordRect(panel.RealWordIndex(2)).Center()));
    EXPECT_EQ(panel.SelectedWord(), -1);
    fixture.Attempt({{0, 70}, {1, 70}, {2, 70}});
    EXPECT_EQ(panel.SentenceScore(), 70);
    EXPECT_EQ(panel.Words()[panel.RealWordIndex(1)].Marks.size(), 1u);
}

TEST(SagiPanel, FinishesWhenEveryWordIsDoneAndNoRoomIsLeft)
{
    TPanelFixture fixture;
    TSagiPanel& panel = fixture.Panel;
    panel.RepeatMode = true;
    // Room for the target of three bars, but not for one more bar of full height.
    panel.SetBounds(TRect::Bounds(0, 0, 400, 150));
    fixture.Attempt({{0, 79}, {1, 79}, {2, 79}});
    fixture.Attempt({{0, 79}, {1, 79}, {2, 79}});
    ASSERT_FALSE(panel.Finished());
    fixture.Attempt({{0, 79}, {1, 79}, {2, 79}});
    ASSERT_TRUE(WaitFor([&] { return panel.Finished(); }));
    EXPECT_EQ(fixture.Ratings, std::vector{ScoreClass::Medium});
    EXPECT_EQ(panel.SelectedWord(), -1);
    EXPECT_EQ(fixture.RecordingsDone, 0);
}

// With every word done, the room left above the highest bar, in bar scales, decides: none left (up to one scale)
// finishes, up to two raises each target by 80 %, more by 160 %, and the sentence is asked for again.
TEST(SagiPanel, RaisesTheTargetsByTheRoomLeftOnceEveryWordIsDone)
{
    const int barScale = GetLayoutMetric(LayoutMetric::RecognitionBarScale);
    const int stack = 3 * (79 * barScale / 100);
    const int base = GetLayoutMetric(LayoutMetric::RecognitionTextBottom) + 5 + stack;
    const struct
    {
        int room;     // pixels above the stack
        int raisedBy; // percent, or -1 for a finished panel
    } cases[] = {
        {barScale, -1}, {barScale + 1, 80}, {2 * barScale, 80}, {2 * barScale + 1, 160}, {3 * barScale, 160},
    };
    for (const auto& [room, raisedBy] : cases) {
        TPanelFixture fixture;
        TSagiPanel& panel = fixture.Panel;
        panel.RepeatMode = true;
        panel.SetBounds(TRect::Bounds(0, 0, 400, base + room));
        for (int attempt = 0; attempt < 3; ++attempt)
            fixture.Attempt({{0, 79}, {1, 79}, {2, 79}});
        QTest::qWait(50);
        EXPECT_EQ(panel.Finished(), raisedBy < 0) << room;
        EXPECT_EQ(fixture.Ratings.size(), raisedBy < 0 ? 1u : 0u) << room;
        EXPECT_EQ(panel.SelectedWord(), -1) << room;
        for (int word = 0; word < 3; ++word) {
            const TWordItem& item = panel.Words()[panel.RealWordIndex(word)];
            EXPECT_FALSE(item.Done) << room;
            if (raisedBy >= 0) {
                EXPECT_EQ(item.BarTop, stack + raisedBy * barScale / 100) << room;
            }
        }
    }
}

TEST(SagiPanel, PromptsForTheSelectedWordAndPlaysTheSpeaker)
{
    TPanelFixture fixture;
    TSagiPanel& panel = fixture.Panel;
    std::vector<std::pair<PanelWordEvent, QString>> events;
    std::function<void()> heard;
    panel.OnWordEvent = [&](PanelWordEvent kind, const QString& text, std::function<void()> callback) {
        events.emplace_back(kind, text);
        heard = std::move(callback);
    };
    panel.PostWordNotify();
    ASSERT_TRUE(WaitFor([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0], std::pair(PanelWordEvent::Speaker, QString()));
    EXPECT_TRUE(heard);

    QTest::mouseClick(&panel, Qt::LeftButton, {}, ToQPoint(panel.WordRect(panel.RealWordIndex(1)).Center()));
    EXPECT_EQ(panel.SelectedWord(), panel.RealWordIndex(1));
    panel.PostWordNotify();
    ASSERT_TRUE(WaitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1].second, "morning");

    const TRect word = panel.WordRect(0);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(word.Left - 15, word.Top + word.Height() / 2));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], std::pair(PanelWordEvent::Speaker, QString("morning")));
    EXPECT_FALSE(heard);
}

// After an attempt the prompt sounds to ask for the next one, but not over a learner who already speaks: playing it
// would take the sound card from the recognizer mid-sentence.
TEST(SagiPanel, PromptsAfterAnAttemptUnlessTheLearnerAlreadySpeaks)
{
    for (const bool speaking : {false, true}) {
        TPanelFixture fixture;
        TSagiPanel& panel = fixture.Panel;
        panel.PlayMarkupSound = true;
        panel.PauseMs = 10;
        panel.IsSpeechUnderWay = [&] { return speaking; };
        int prompts = 0;
        int attemptsDone = 0;
        GetSndSyncPlayer().OnAcquireSoundCard = [&](TSoundCardUser&) { ++prompts; };
        panel.OnAttemptDone = [&] { ++attemptsDone; };
        fixture.Attempt({{0, 60}, {1, 60}, {2, 60}});
        const bool done = WaitFor([&] { return attemptsDone == 1; });
        GetSndSyncPlayer().OnAcquireSoundCard = {};
        ASSERT_TRUE(done);
        EXPECT_EQ(prompts, speaking ? 0 : 1) << (speaking ? "while the learner speaks" : "in the quiet");
        EXPECT_TRUE(panel.IsMarkupRunning()) << "the pulse asks for the next attempt all the same";
    }
}

// With SCREENSHOT_FOLDER set, the pictures are kept there to be looked at.
TEST(SagiPanel, DrawsEachBarInItsScoresColourAboveItsWord)
{
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        TPanelFixture fixture(layout, "Where is the station?");
        TSagiPanel& panel = fixture.Panel;
        panel.RepeatMode = true;
        panel.SetColor(GetSchemeColor(SchemeColor::Background));
        fixture.Attempt({{0, 90}, {1, 60}, {2, 30}, {3, 85}});
        fixture.Attempt({{0, 95}, {1, 82}, {2, 55}, {3, 90}});
        panel.StartMarkup(true);
        panel.Update();

        // A bar's height follows its score, and the second bar stands on the first.
        const auto firstCap = [&](int word, int percent) {
            const std::vector<int> caps = fixture.CapRows(panel.RealWordIndex(word), panel.GetConfidenceColor(percent));
            return caps.empty() ? -1 : caps.front();
        };
        EXPECT_GT(firstCap(2, 30), firstCap(1, 60)) << int(layout);
        EXPECT_GT(firstCap(1, 60), firstCap(3, 85)) << int(layout);
        EXPECT_GT(firstCap(3, 85), firstCap(0, 90)) << int(layout);
        EXPECT_GT(firstCap(0, 90), 2) << int(layout);
        EXPECT_EQ(fixture.CapRows(panel.RealWordIndex(3), panel.GetConfidenceColor(85)).size(), 2u) << int(layout);
        EXPECT_NE(panel.Canvas().Pixel(panel.WordRect(panel.RealWordIndex(3)).Left + 1, 2),
                  panel.GetConfidenceColor(85));

        if (const QString folder = qEnvironmentVariable("SCREENSHOT_FOLDER"); !folder.isEmpty()) {
            const char* name = layout == Layout::Classic ? "/panel-classic.png" : "/panel-facelift.png";
            panel.grab().save(folder + name);
        }
    }
}

// The exercise screens' short panel, in the alternative layout, shows a whole bar of 100 % with its cap.
TEST(SagiPanel, AWholeBarFitsTheShortPanelOfTheScreensInBothLayouts)
{
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        TPanelFixture fixture(layout, "lift");
        TSagiPanel& panel = fixture.Panel;
        fixture.UseScreensPanel();
        fixture.Attempt({{0, 100}});

        const std::vector<int> caps = fixture.CapRows(0, panel.GetConfidenceColor(100));
        ASSERT_EQ(caps.size(), 1u) << int(layout);
        EXPECT_GT(caps[0], 0) << int(layout);
        EXPECT_EQ(panel.Canvas().Pixel(panel.WordRect(0).Left + 1, caps[0] + 1), panel.GetConfidenceColor(100));
    }
}

// The lines mark the room where the bars of a saying will stand, and a recognizer is what brings the bars. Where the
// panel has none, as where no microphone was found, it shows the word and its speaker on its plain ground. In both
// layouts, in the tall panel and in the screens' short one.
TEST(SagiPanel, DrawsTheRoomForBarsOnlyWhereARecognizerScores)
{
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        for (const bool shortPanel : {false, true}) {
            TPanelFixture fixture(layout, "lift");
            TSagiPanel& panel = fixture.Panel;
            if (shortPanel)
                fixture.UseScreensPanel();
            const std::string where = std::to_string(int(layout)) + (shortPanel ? " short" : " tall");
            const TColor line = GetSchemeColor(SchemeColor::GuideLine);
            const auto lineRows = [&] {
                panel.Invalidate();
                panel.Update();
                int rows = 0;
                for (int y = 0; y < panel.TextTop(0); ++y)
                    rows += panel.Canvas().Pixel(panel.WordRect(0).Left + 1, y) == line ? 1 : 0;
                return rows;
            };

            EXPECT_EQ(lineRows(), 0) << where;
            EXPECT_NE(panel.Canvas().Pixel(panel.SpeakerRect().Center().X, panel.SpeakerRect().Center().Y),
                      panel.Color())
                << where << ": the speaker still plays the word";
            {
                TRecognizer recognizer;
                recognizer.SetPanel(&panel);
                EXPECT_GT(lineRows(), 10) << where << ": before the first saying";
                fixture.Attempt({{0, 40}});
                EXPECT_GT(lineRows(), 5) << where << ": above the bar";
                recognizer.SetPanel(nullptr);
            }
            EXPECT_EQ(lineRows(), 0) << where << ": once the recognizer has let go";
        }
    }
}

// Where the screen gives the panel its own ground, the room for the bars is ruled on that ground: between the lines it
// shows, not a pane of the panel's colour. In both layouts, before the first saying and beside a bar.
TEST(SagiPanel, RulesTheRoomForBarsOnTheGroundItIsGiven)
{
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        TPanelFixture fixture(layout, "key");
        TSagiPanel& panel = fixture.Panel;
        fixture.UseScreensPanel();
        const TColor ground = 0x3060A0;
        panel.OnPaintBackground = [&](TBitmap& bitmap) { bitmap.Fill(ground); };
        TRecognizer recognizer;
        recognizer.SetPanel(&panel);
        const std::string where = std::to_string(int(layout));
        const auto rows = [&](TColor colour) {
            panel.Invalidate();
            panel.Update();
            int count = 0;
            for (int y = 0; y < panel.TextTop(0); ++y)
                count += panel.Canvas().Pixel(panel.WordRect(0).Right + 20, y) == colour ? 1 : 0;
            return count;
        };

        const int lines = rows(GetSchemeColor(SchemeColor::GuideLine));
        EXPECT_GT(lines, 10) << where;
        EXPECT_GE(rows(ground), lines) << where << ": the ground between the lines";
        EXPECT_EQ(rows(panel.Color()), 0) << where;
        fixture.Attempt({{0, 90}});
        EXPECT_GE(rows(ground), lines) << where << ": beside the bar";
        recognizer.SetPanel(nullptr);
    }
}

// A panel without words, as the word card's before its word is checked, has nothing to show: what lies under it shows,
// not an empty pane of its colour. Once it has a word it stands on its ground; cleared, it lets the ground through
// again, also when a colour was given to it meanwhile.
TEST(SagiPanel, WithoutWordsLetsWhatLiesUnderItShow)
{
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        TPanelFixture fixture(layout, {});
        TSagiPanel& panel = fixture.Panel;
        fixture.UseScreensPanel();
        QWidget& under = *panel.parentWidget();
        under.setAutoFillBackground(true);
        QPalette palette = under.palette();
        const QRgb ground = qRgb(0x20, 0x80, 0x40);
        palette.setColor(QPalette::Window, QColor(ground));
        under.setPalette(palette);
        const TRect place = panel.BoundsRect();
        const auto shown = [&] {
            QCoreApplication::processEvents();
            return under.grab(ToQRect(place)).toImage().pixel(place.Width() - 10, place.Height() / 2);
        };
        const std::string where = std::to_string(int(layout));

        EXPECT_EQ(shown(), ground) << where << ": before any word";
        EXPECT_TRUE(panel.testAttribute(Qt::WA_TransparentForMouseEvents)) << where;
        panel.SetText("bed");
        EXPECT_NE(shown(), ground) << where << ": with a word";
        EXPECT_FALSE(panel.testAttribute(Qt::WA_TransparentForMouseEvents)) << where;
        panel.Clear();
        EXPECT_EQ(shown(), ground) << where << ": cleared";
        panel.SetColor(0xFFFFFF);
        shown();
        EXPECT_EQ(shown(), ground) << where << ": given a colour while empty";
    }
}

// What the bars show is what the checks for room count: a low bar and a higher one differ, a stack that leaves room
// ends below the top, and the stack that fills the panel's height and finishes repeat mode reaches the top.
TEST(SagiPanel, TheBarsShowTheHeightThatTheChecksCount)
{
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        TPanelFixture fixture(layout, "lift up");
        TSagiPanel& panel = fixture.Panel;
        panel.RepeatMode = true;
        fixture.UseScreensPanel();
        const auto stackTop = [&](int word, int percent) {
            const std::vector<int> caps = fixture.CapRows(panel.RealWordIndex(word), panel.GetConfidenceColor(percent));
            return caps.empty() ? -1 : caps.back();
        };

        fixture.Attempt({{0, 5}, {1, 30}});
        EXPECT_LT(stackTop(1, 30), stackTop(0, 5)) << int(layout);
        fixture.Attempt({{0, 60}, {1, 60}});
        ASSERT_FALSE(panel.Finished()) << int(layout);
        EXPECT_GT(stackTop(0, 60), 0) << int(layout);
        EXPECT_GT(stackTop(1, 60), 0) << int(layout);
        fixture.Attempt({{0, 60}, {1, 60}});
        ASSERT_TRUE(panel.Finished()) << int(layout);
        EXPECT_EQ(stackTop(0, 60), 0) << int(layout);
        EXPECT_EQ(stackTop(1, 60), 0) << int(layout);
        if (const QString folder = qEnvironmentVariable("SCREENSHOT_FOLDER"); !folder.isEmpty())
            panel.grab().save(folder + QString("/full-%1.png").arg(int(layout)));
    }
}

// The screens' short panel shows the rating image and its score clear of the speaker icon, of each other and of the
// word, inside the panel, in both layouts; also the widest score.
TEST(SagiPanel, TheRatingKeepsClearOfTheSpeakerInTheShortPanel)
{
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        TPanelFixture fixture(layout, "lift");
        TSagiPanel& panel = fixture.Panel;
        fixture.UseScreensPanel();
        fixture.Attempt({{0, 100}});

        const TRect inside = TRect::Bounds(0, 0, panel.width(), panel.height());
        const TRect rating = panel.RatingRect();
        EXPECT_FALSE(rating.Intersects(panel.SpeakerRect())) << int(layout);
        EXPECT_EQ(inside.Intersected(rating), rating) << int(layout);
        EXPECT_FALSE(rating.Intersects(panel.WordRect(0))) << int(layout);
        if (layout == Layout::FaceLift) {
            const TRect score = panel.ScoreTextRect();
            EXPECT_FALSE(score.IsEmpty());
            EXPECT_EQ(inside.Intersected(score), score);
            // With a little room between.
            for (const TRect& other : {rating, panel.SpeakerRect(), panel.WordRect(0)})
                EXPECT_FALSE(score.Inflated(2, 2).Intersects(other));
        }
        if (const QString folder = qEnvironmentVariable("SCREENSHOT_FOLDER"); !folder.isEmpty())
            panel.grab().save(folder + (layout == Layout::Classic ? "/short-classic.png" : "/short-facelift.png"));
    }
}

// A bar lower than its word's letters reaches just above them: its cap never strikes through the word, and the bar
// that stands on it stands above it. In both layouts, in the tall panel and in the screens' short one.
TEST(SagiPanel, ALowBarsCapSitsClearOfItsWord)
{
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        for (const bool shortPanel : {false, true}) {
            TPanelFixture fixture(layout, "lift");
            TSagiPanel& panel = fixture.Panel;
            panel.RepeatMode = true;
            if (shortPanel) {
                panel.SetBounds(GetLayoutRect(LayoutArea::RecognitionPanel));
                panel.SetTextMargins(GetLayoutRect(LayoutArea::RecognitionMargins));
                panel.SetAltLayout(true);
            }
            fixture.Attempt({{0, 10}});
            fixture.Attempt({{0, 60}});
            panel.Update();

            const TRect word = panel.WordRect(0);
            const int x = word.Left + 1, textTop = panel.TextTop(0);
            const TColor low = panel.GetConfidenceColor(10), high = panel.GetConfidenceColor(60);
            const std::string where = std::to_string(int(layout)) + (shortPanel ? " short" : " tall");
            for (int y = textTop; y < word.Bottom; ++y)
                EXPECT_NE(panel.Canvas().Pixel(x, y), low) << where << " y " << y;
            int lowCap = -1, highCap = -1;
            for (int y = textTop - 1; y >= 0; --y) {
                if (lowCap < 0 && panel.Canvas().Pixel(x, y) == low)
                    lowCap = y;
                if (highCap < 0 && panel.Canvas().Pixel(x, y) == high)
                    highCap = y;
            }
            EXPECT_GE(lowCap, textTop - 4) << where;
            EXPECT_GE(highCap, 0) << where;
            EXPECT_LT(highCap, lowCap - 2) << where;
            if (const QString folder = qEnvironmentVariable("SCREENSHOT_FOLDER"); !folder.isEmpty())
                panel.grab().save(folder + QString("/low-bar-%1-%2.png").arg(int(layout)).arg(shortPanel));
        }
    }
}

// In repeat mode the attempt whose bars fill the room is the last, and counts like every other: its sentence score is
// kept (the screen stores it), the panel rates the sentence once, and the screen hears that the attempt is done. Also
// when it is the second good one, which asks for the recording as well.
TEST(SagiPanel, TheAttemptThatFillsTheRoomIsScoredAndRated)
{
    const struct
    {
        int first, second, last;
        int recordingsDone;
    } cases[] = {{30, 60, 90, 0}, {90, 5, 90, 1}};
    for (const auto& [first, second, last, recordingsDone] : cases) {
        TPanelFixture fixture(Layout::Classic, "lift up");
        TSagiPanel& panel = fixture.Panel;
        panel.RepeatMode = true;
        fixture.UseScreensPanel();
        int scores = 0, attemptsDone = 0;
        panel.OnScore = [&] { ++scores; };
        panel.OnAttemptDone = [&] { ++attemptsDone; };
        fixture.Attempt({{0, first}, {1, first}});
        fixture.Attempt({{0, second}, {1, second}});
        ASSERT_FALSE(panel.Finished()) << first;
        fixture.Attempt({{0, last}, {1, last}});
        ASSERT_TRUE(WaitFor([&] { return attemptsDone == 3; })) << first;

        EXPECT_TRUE(panel.Finished()) << first;
        EXPECT_EQ(scores, 3) << first;
        EXPECT_EQ(panel.SentenceScore(), last) << first;
        EXPECT_EQ(panel.BestScore(), std::max({first, second, last})) << first;
        EXPECT_EQ(panel.History().size(), 3u) << first;
        EXPECT_EQ(fixture.Ratings, std::vector{ScoreClass::Good}) << first;
        EXPECT_EQ(fixture.RecordingsDone, recordingsDone) << first;
        EXPECT_FALSE(panel.IsMarkupRunning()) << first;
    }
}
