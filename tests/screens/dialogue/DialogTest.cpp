#include "screens/dialogue/Dialog.h"

#include "base/VekClasses.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/ErrorIF.h"
#include "media/players/Respeed32.h"
#include "media/tutor/VidMgr.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeExit.h"
#include "platform/gui/Application.h"
#include "platform/gui/QtConvert.h"
#include "screens/dialogue/Bubble.h"
#include "screens/dialogue/SmartPitch.h"
#include "support/common/Children.h"
#include "support/common/WaitFor.h"
#include "support/screens/ClassicHead.h"
#include "support/screens/ScreenStage.h"
#include "support/sound/Signals.h"
#include "widgets/ErrorViewer.h"
#include "widgets/NavBar.h"

#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

constexpr int DialogID = 300;
constexpr int TopicText = 1;

// Unless a test gives others, four lines, the first spoken near the top of the picture. The second has a wrong
// alternative, the third a negative pause and an unknown bubble. Only the last one has a sound.
class Dialogue : public testing::TestWithParam<Layout>
{
protected:
    Dialogue()
    {
        OverrideApplicationActive(true);
        stage.Course.Patch(
            TContainerWriter()
                .Add(MakeTable("_DLG", "ID TITLE$ CONTENTFEATURES$").Row({DialogID, "Hello"}))
                .Add(TTableWriter("_ERR", {Column::String("ID").Key(), Column::Integer("TEXT")}).Row({"be", TopicText}))
                .Add("LINE.WAV", WavFile(Tone(440, 300))));
        UseTracks(Tracks()
                      .Row({DialogID, 0, TopicText, 7, 180, 30})
                      .Row({DialogID, 1, TopicText, 7, 180, 235, 0, "1|be|"})
                      .Row({DialogID, 2, TopicText, 20, 0, 0, -500})
                      .Row({DialogID, 3, TopicText, 8, 639, 479, 0, "", "LINE"}));
        ErrorInterface().Open();
    }

    static TTableWriter Tracks()
    {
        return MakeTable("_TRK",
                         "ID ITEMINDEX TEXT BUBBLETYPE BUBBLEX BUBBLEY DELAY WRONGALTERNATIVES$ AUDIO$ IMAGE$ "
                         "START STOP BULLETTYPE BULLETALIGN BULLETIMAGE$ SPEAKERINDEX TEXTALIGN SINGLELINE AUTOSIZE "
                         "ITEMSTYLE IMAGEX IMAGEY IMAGEW IMAGEH ITEMX ITEMY ITEMW ITEMH",
                         2);
    }

    // In place of the dialogue's lines.
    void UseTracks(TTableWriter tracks)
    {
        stage.Course.Patch(TContainerWriter().Add(std::move(tracks)));
        DialogInterface().Open(true);
    }

    TDialogForm& Open(bool interactive)
    {
        auto& form = stage.Open<TDialogForm>();
        form.Setup(200, DialogID, interactive);
        form.show();
        return form;
    }

    static void Choose(TDialogForm& form, bool right)
    {
        const auto choice = std::ranges::find(form.Choices(), right, &TDialogForm::TChoice::IsRight);
        const TRect rect = form.Bubble()->ChoiceRect(int(choice - form.Choices().begin()));
        QTest::mouseClick(&form, Qt::LeftButton, {}, ToQPoint(rect.Center()));
    }

    TScreenStage stage{GetParam()};
};

TEST_P(Dialogue, PlaysThroughAndStepsBack)
{
    TDialogForm& form = Open(false);
    EXPECT_FALSE(IsNavItemEnabled(form.GetNavBar(), Command::PreviousTrack));
    stage.ClickNavItem(Command::Play);
    EXPECT_TRUE(IsNavItemEnabled(form.GetNavBar(), Command::Stop));
    ASSERT_TRUE(WaitFor([&] { return !form.Playing(); }));
    EXPECT_EQ(form.CurrentTrack(), 3);
    EXPECT_FALSE(IsNavItemEnabled(form.GetNavBar(), Command::Play));
    EXPECT_EQ(form.Bubble()->Bounds().Right,
              Settings().ContentClientWidth - GetLayoutMetric(LayoutMetric::BubbleMargin));

    stage.ClickNavItem(Command::PreviousTrack);
    EXPECT_EQ(form.CurrentTrack(), 2);
    EXPECT_FALSE(form.Bubble());
    stage.ClickNavItem(Command::Rewind);
    EXPECT_EQ(form.CurrentTrack(), 0);
}

// Opening a dialogue is no selection by the learner: those who watch the dialogues hear nothing of it.
TEST_P(Dialogue, OpensItsDialogueWithoutTellingTheWatchers)
{
    int notified = 0;
    DialogInterface().Attach(this, [&](const TNotification&) { ++notified; });
    const TScopeExit detach([this] { DialogInterface().Detach(this); });
    const TDialogForm& form = Open(false);
    EXPECT_TRUE(form.Bubble());
    EXPECT_EQ(notified, 0);
}

TEST_P(Dialogue, PausesWhenALineBreaksOff)
{
    TDialogForm& form = Open(false);
    GetSlowPlayer().OnPlayStart = [] { throw EAbort(); };
    stage.ClickNavItem(Command::Play);
    ASSERT_TRUE(WaitFor([&] { return !form.Playing(); }));
    EXPECT_TRUE(IsNavItemEnabled(form.GetNavBar(), Command::Rewind));
}

TEST_P(Dialogue, GoesOnOnlyAfterTheRightChoice)
{
    TDialogForm& form = Open(true);
    stage.ClickNavItem(Command::Play);
    ASSERT_TRUE(WaitFor([&] { return !form.Playing(); }));
    ASSERT_EQ(form.Choices().size(), 2u);

    Choose(form, false);
    EXPECT_FALSE(form.Playing());
    EXPECT_FALSE(ChildOf<TErrorViewer>(form).isHidden());
    EXPECT_EQ(ChildOf<TErrorViewer>(form).Texts.GetText(LANG_ENGLISH).trimmed(), "Topic");

    Choose(form, true);
    EXPECT_TRUE(ChildOf<TErrorViewer>(form).isHidden());
    EXPECT_TRUE(WaitFor([&] { return form.CurrentTrack() == 3; }));
}

// Once the right line is in, the dialogue goes on from it, and what the learner clicks or says meanwhile is not taken
// as a choice: the right line is not heard again, and no wrong one's explanation or comment is left over the next line.
TEST_P(Dialogue, TakesNoOtherChoiceOnceTheRightOneIsIn)
{
    LearnerOptions().TutorMode = tmAudio;
    const auto say = [&](bool right) {
        return [this, right](TDialogForm&) {
            stage.Speech.OnItem(right ? TDialogForm::RightCode : TDialogForm::FirstWrongCode, 0.9F);
        };
    };
    const auto click = [](bool right) { return [right](TDialogForm& form) { Choose(form, right); }; };
    const struct
    {
        std::string Case;
        std::function<void(TDialogForm&)> Right, Then;
        bool LineHeard;
    } cases[] = {
        {"said, then a wrong one clicked", say(true), click(false), false},
        {"said, then a wrong one said", say(true), say(false), false},
        {"said, then clicked", say(true), click(true), false},
        {"clicked, then a wrong one clicked", click(true), click(false), true},
        {"clicked, then a wrong one said", click(true), say(false), true},
    };
    for (int index = 0; const auto& [name, right, then, lineHeard] : cases) {
        // A comment of its own, so that one left over from the case before cannot pass for it.
        const std::string comment = "WRONG" + std::to_string(index++);
        UseTracks(Tracks()
                      .Row({DialogID, 0, TopicText, 7, 180, 30})
                      .Row({DialogID, 1, TopicText, 7, 180, 235, 500, "1|be|" + comment, "LINE"})
                      .Row({DialogID, 2, TopicText, 7, 180, 235}));
        TDialogForm& form = Open(true);
        stage.ClickNavItem(Command::Play);
        ASSERT_TRUE(WaitFor([&] { return !form.Playing() && form.CurrentTrack() == 1; })) << name;
        GetSlowPlayer().SetFileName({});
        right(form);
        then(form);
        const auto& viewer = ChildOf<TErrorViewer>(form);
        EXPECT_TRUE(viewer.isHidden()) << name;
        EXPECT_NE(VideoManager().LastChain().toStdString(), comment) << name;
        EXPECT_EQ(!GetSlowPlayer().FileName().isEmpty(), lineHeard) << name;
        ASSERT_TRUE(WaitFor([&] { return form.CurrentTrack() == 2; })) << name;
        EXPECT_TRUE(viewer.isHidden()) << name;
    }
}

TEST_P(Dialogue, SpeedStaysInRangeAndResetsOnADoubleClick)
{
    auto& slider = ChildOf<TSmartPitch>(Open(false));
    QTest::mousePress(&slider, Qt::LeftButton, {}, ToQPoint(slider.ThumbRect().Center()));
    QTest::mouseMove(&slider, {-50, 5});
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, {-50, 5});
    EXPECT_EQ(slider.Value(), 0.5);
    QTest::mouseDClick(&slider, Qt::LeftButton, {}, ToQPoint(slider.ThumbRect().Center()));
    EXPECT_EQ(slider.Value(), 1);
}

// The scene stands on black in the face-lift layout, beside the picture and under its slider alike.
TEST_P(Dialogue, StandsOnItsLayoutsGround)
{
    TDialogForm& form = Open(false);
    const TColor ground = GetParam() == Layout::FaceLift ? clBlack : GetSchemeColor(SchemeColor::Background);
    auto& slider = ChildOf<TSmartPitch>(form);
    slider.Update();
    EXPECT_EQ(slider.Canvas().Pixel(0, 0), ground);
    EXPECT_EQ(FromQColor(form.grab(QRect(20, ContentPanelTop + 200, 1, 1)).toImage().pixelColor(0, 0)), ground);
}

TEST_P(Dialogue, ChoosesTheLineThatIsSaid)
{
    TDialogForm& form = Open(true);
    stage.ClickNavItem(Command::Play);
    ASSERT_TRUE(WaitFor([&] { return !form.Playing() && form.CurrentTrack() == 1; }));
    ASSERT_GT(stage.Speech.ItemChanges, 0);

    stage.Speech.OnItem(TDialogForm::FirstWrongCode, 0.9F);
    EXPECT_FALSE(ChildOf<TErrorViewer>(form).isHidden());
    stage.Speech.OnItem(TDialogForm::RightCode, 0.4F);
    stage.Speech.OnItem(IScreenRecognizer::NoItem, 1);
    EXPECT_EQ(form.CurrentTrack(), 1);

    // The line is not heard again: the dialogue waits a moment and goes on with the next one.
    stage.Speech.OnItem(TDialogForm::RightCode, 0.41F);
    EXPECT_TRUE(ChildOf<TErrorViewer>(form).isHidden());
    EXPECT_EQ(form.CurrentTrack(), 1);
    EXPECT_TRUE(WaitFor([&] { return form.CurrentTrack() == 3; }));
}

// Esc, or the program losing the focus, while the said line waits to go on: the dialogue stays where it is.
TEST_P(Dialogue, HoldsASaidLineThatIsPausedWhileItWaits)
{
    TDialogForm& form = Open(true);
    stage.ClickNavItem(Command::Play);
    ASSERT_TRUE(WaitFor([&] { return !form.Playing() && form.CurrentTrack() == 1; }));
    const std::function<void()> pauses[] = {[&] { QTest::keyClick(&form, Qt::Key_Escape); },
                                            [&] {
                                                OverrideApplicationActive(false);
                                                form.ApplicationActiveChanged();
                                                OverrideApplicationActive(true);
                                            }};
    for (const auto& pause : pauses) {
        stage.Speech.OnItem(TDialogForm::RightCode, 0.9F);
        pause();
        ASSERT_TRUE(WaitFor([&] { return !form.WaitsToGoOn(); }));
        EXPECT_FALSE(form.Playing());
        EXPECT_EQ(form.CurrentTrack(), 1);
    }
    stage.Speech.OnItem(TDialogForm::RightCode, 0.9F);
    EXPECT_TRUE(WaitFor([&] { return form.CurrentTrack() == 3; }));
}

TEST_P(Dialogue, StepsOnWhenTheLineIsSaid)
{
    TDialogForm& form = Open(false);
    stage.Speech.OnItem(TDialogForm::RightCode, 0.9F);
    EXPECT_EQ(form.CurrentTrack(), 1);
    stage.ClickNavItem(Command::NextTrack);
    stage.ClickNavItem(Command::NextTrack);
    stage.Speech.OnItem(TDialogForm::RightCode, 0.9F);
    EXPECT_EQ(form.CurrentTrack(), 0);
}

TEST_P(Dialogue, HearsOnlyWordsThatCanBeSpoken)
{
    stage.Course.Patch(
        TContainerWriter().Add(MakeTable("_DCT", "ID LANGUAGE WORD$ WORDLEVEL CONTENTFEATURES$ TRANSCRIPTION$")
                                   .Row({1, LANG_ENGLISH, "hello", 1, "", "hh ax l ow"})
                                   .Row({2, LANG_ENGLISH, "Anna", 1, "", "ae n ax"})
                                   .Row({3, LANG_ENGLISH, "you", 1, "", "y uw"})
                                   .Row({4, LANG_ENGLISH, "uh", 1, "", "sil"})));
    stage.Course.ReopenDictionary();
    EXPECT_EQ(PrepareRecognitionText(
                  QString::fromUtf8("Hello\u00A0! (Anna):\r\n  uh ¿you?... ¡mumble¡ \u2014 Yes, two nights.")),
              "Hello Anna you mumble Yes two nights");
}

// The frame's thumbnail of the screen shows the picture as it is without the bubble of the line last spoken.
TEST_P(Dialogue, LeavesTheBubbleOutOfTheFramesSnapshot)
{
    TDialogForm& form = Open(false);
    stage.ClickNavItem(Command::Play);
    ASSERT_TRUE(WaitFor([&] { return !form.Playing(); }));
    ASSERT_TRUE(form.Bubble());
    const QRect area = ToQRect(form.Bubble()->Bounds());
    const QImage shown = form.grab(area).toImage();
    QImage snapshot;
    {
        const TScopedValue painting(FrameState().PaintingForPrint, true);
        const TScopedValue snapshotting(FrameState().TakingSnapshot, true);
        form.Invalidate();
        snapshot = form.grab(area).toImage();
    }
    form.Invalidate();
    EXPECT_EQ(form.grab(area).toImage(), shown);
    stage.ClickNavItem(Command::PreviousTrack);
    ASSERT_FALSE(form.Bubble());
    const QImage bare = form.grab(area).toImage();
    EXPECT_NE(shown, bare);
    EXPECT_EQ(snapshot, bare);
}

// The third line's bubble is unknown, so its print is the bare picture.
TEST_P(Dialogue, PrintsTheBubbleWhollyOnThePictureOrInTheFaceLiftLayoutOnlyItsTail)
{
    TDialogForm& form = Open(false);
    TBitmap plain, first;
    form.DrawBubble(plain, 2);
    form.DrawBubble(first, 0);
    ASSERT_EQ(first.Size(), plain.Size());
    if (GetParam() == Layout::Classic) {
        // The first speaker stands near the top: the bubble is moved down to begin there, its right edge's shadow
        // on the picture.
        int shaded = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 300; x < 330; ++x)
                shaded += first.Pixel(x, y) != plain.Pixel(x, y) ? 1 : 0;
        EXPECT_GT(shaded, 0);
        return;
    }
    const int tail = 180 - GetLayoutMetric(LayoutMetric::BubbleTailShift);
    const int bottom = plain.Height() - 5;
    EXPECT_EQ(first.Pixel(tail, bottom), GetSchemeColor(SchemeColor::PrintBox));
    EXPECT_EQ(first.Pixel(tail, plain.Height() - 24), GetSchemeColor(SchemeColor::PrintBox)) << "near the tip";
    int changed = 0;
    for (int y = 0; y < bottom - 30; y += 3)
        for (int x = 0; x < plain.Width(); x += 3)
            changed += first.Pixel(x, y) != plain.Pixel(x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0);
}

// Whatever the shape of the speaker's bubble, its choices stand one above the other inside the screen and above the
// picture's bottom, each with its text in its own bubble: in the classic layout also with the shadow.
TEST_P(Dialogue, StacksTheChoicesWithoutOverlap)
{
    constexpr int ShadowOffset = 2;
    const bool faceLift = GetParam() == Layout::FaceLift;
    const TBubbleStage scene{faceLift ? TRect::Bounds(72, 129, 716, 536) : TRect::Bounds(80, 101, 640, 480),
                             Settings().ContentClientWidth};
    for (int type = 1; const TBubbleShape* shape = FindBubbleShape(type); ++type) {
        for (const TPoint speaker : {TPoint{100, 460}, TPoint{600, 100}}) {
            const TBubble bubble(*shape, speaker, scene);
            for (int index = 0; index < 4; ++index) {
                const TRect choice = bubble.ChoiceRect(index);
                const TRect below = index == 0 ? TRect::Bounds(0, scene.Picture.Bottom, scene.ClientWidth, 1)
                                               : bubble.ChoiceRect(index - 1);
                const TRect drawn = faceLift ? choice
                                             : TRect{choice.Left, choice.Top, choice.Right + ShadowOffset,
                                                     choice.Bottom + ShadowOffset};
                EXPECT_FALSE(drawn.Intersects(below)) << "type " << type << ", choice " << index;
                EXPECT_LE(choice.Right, scene.ClientWidth) << "type " << type;
                EXPECT_EQ(bubble.TextRect(choice.TopLeft()).Intersected(choice), bubble.TextRect(choice.TopLeft()))
                    << "type " << type;
            }
        }
    }
}

// A voice comes from its speaker's side of the picture; the line's part of its sound is played.
TEST_P(Dialogue, PlaysEachLineFromItsSpeakersSide)
{
    const struct
    {
        int BubbleX, Start, Stop, Left, Right;
    } cases[] = {{199, 0, 0, 128, 70}, {200, 100, 0, 110, 110}, {440, 0, 250, 110, 110}, {441, 30, 90, 70, 128}};
    TTableWriter tracks = Tracks();
    for (int index = 0; const auto& line : cases)
        tracks.Row({DialogID, index++, TopicText, 1, line.BubbleX, 250, 0, "", "LINE", "", line.Start, line.Stop});
    UseTracks(std::move(tracks));
    TDialogForm& form = Open(false);
    const TSlowPlayer& player = GetSlowPlayer();
    for (const auto& line : cases) {
        form.HandleCommand(Command::RepeatTrack);
        EXPECT_EQ(player.LeftVol(), line.Left) << line.BubbleX;
        EXPECT_EQ(player.RightVol(), line.Right) << line.BubbleX;
        EXPECT_EQ(player.StartPos(), line.Start) << line.BubbleX;
        if (line.Stop != 0) {
            EXPECT_EQ(player.EndPos(), line.Stop) << line.BubbleX;
        }
        ASSERT_TRUE(WaitFor([&] { return !IsNavItemEnabled(form.GetNavBar(), Command::Stop); }));
        form.HandleCommand(Command::NextTrack);
    }
}

// A line without a text shows its mark, and gives nothing to repeat by a click or to say; a line with one does.
TEST_P(Dialogue, RepeatsOnlyALineThatHasAText)
{
    UseTracks(Tracks()
                  .Row({DialogID, 0, 0, 1, 300, 250, 0, "", "LINE"})
                  .Row({DialogID, 1, TopicText, 1, 300, 250, 0, "", "LINE"}));
    TDialogForm& form = Open(false);
    const auto clickTheBubble = [&] {
        const TRect text = form.Bubble()->TextRect(form.Bubble()->Bounds().TopLeft());
        QTest::mouseClick(&form, Qt::LeftButton, {}, ToQPoint(text.Center()));
    };
    EXPECT_TRUE(form.Choices().empty());
    EXPECT_TRUE(stage.Speech.Items.empty());
    clickTheBubble();
    EXPECT_FALSE(IsNavItemEnabled(form.GetNavBar(), Command::Stop));

    form.HandleCommand(Command::NextTrack);
    EXPECT_EQ(stage.Speech.Items.size(), 1u);
    clickTheBubble();
    EXPECT_TRUE(IsNavItemEnabled(form.GetNavBar(), Command::Stop));
}

// A sound that the course lacks is reported, and the dialogue stands at its line, ready to go on.
TEST_P(Dialogue, StopsAtALineWhoseSoundIsMissing)
{
    UseTracks(Tracks()
                  .Row({DialogID, 0, TopicText, 1, 300, 250, 0, "", "NOTHERE"})
                  .Row({DialogID, 1, TopicText, 1, 300, 250, 0, "", "LINE"}));
    TDialogForm& form = Open(false);
    EXPECT_THAT([&] { form.HandleCommand(Command::Play); },
                testing::ThrowsMessage<Exception>(testing::HasSubstr("NOTHERE")));
    EXPECT_FALSE(form.Playing());
    EXPECT_FALSE(IsNavItemEnabled(form.GetNavBar(), Command::Stop));
    EXPECT_TRUE(IsNavItemEnabled(form.GetNavBar(), Command::Play));
    EXPECT_EQ(form.CurrentTrack(), 0);
    EXPECT_TRUE(form.Bubble());
}

// Each pause and end comment is heard once in a run: the screen takes it out of its group. An interactive dialogue
// says nothing when it is paused.
TEST_P(Dialogue, TakesEachPauseAndEndCommentOutOfItsGroup)
{
    const auto remaining = [](const QString& group) {
        int count = 0;
        while (!CommentList().TakeRandomComment(group, true).isEmpty())
            ++count;
        return count;
    };
    for (const bool interactive : {true, false}) {
        CommentList().SetComments("DialogPauseComments", "pause1\r\npause2");
        Open(interactive);
        stage.ClickNavItem(Command::Play);
        stage.ClickNavItem(Command::Stop);
        EXPECT_EQ(remaining("DialogPauseComments"), interactive ? 2 : 1) << interactive;
    }
    CommentList().SetComments("DialogExtroComments", "end1\r\nend2");
    TDialogForm& form = Open(false);
    stage.ClickNavItem(Command::Play);
    ASSERT_TRUE(WaitFor([&] { return !form.Playing(); }));
    EXPECT_EQ(remaining("DialogExtroComments"), 1);
}

// Worked out by hand from the shape table and the layout metrics: the tail tips of types 1, 5 and 11 are at (147, 101),
// (185, 181) and (148, 45), the face-lift layout scales by 716/640 with halves to even (type 1 at 315, 212 scales 268.5
// to 268), and a bubble keeps 8 pixels from the edges and the picture's bottom, its tail over the speaker. In the
// face-lift layout a bubble that reaches the voice-command panel moves right of it, its tail staying behind.
TEST_P(Dialogue, LaysTheBubbleOutAtItsSpeakerAndKeepsItOnTheScreen)
{
    struct TCase
    {
        int Type;
        TPoint Speaker;
        TRect Bounds;
        int TailX;
    };
    const bool faceLift = GetParam() == Layout::FaceLift;
    const TBubbleStage scene{faceLift ? TRect::Bounds(72, 129, 716, 536) : TRect::Bounds(80, 101, 640, 480),
                             Settings().ContentClientWidth};
    const std::vector<TCase> cases =
        faceLift
            ? std::vector<TCase>{{1, {300, 250}, {252, 287, 567, 377}, 124}, {1, {630, 250}, {537, 287, 852, 377}, 208},
                                 {1, {20, 300}, {8, 343, 323, 433}, 54},     {11, {300, 250}, {251, 350, 566, 420}, -1},
                                 {1, {315, 212}, {268, 244, 583, 334}, 124}, {5, {320, 600}, {232, 525, 624, 657}, 167},
                                 {5, {320, -80}, {232, 8, 624, 140}, 167},   {1, {100, 100}, {169, 119, 484, 209}, -17}}
            : std::vector<TCase>{{1, {300, 250}, {231, 248, 511, 368}, 107}, {1, {630, 250}, {512, 248, 792, 368}, 156},
                                 {1, {20, 300}, {8, 298, 288, 418}, 50},     {11, {300, 250}, {230, 304, 510, 348}, -1},
                                 {5, {320, 600}, {213, 371, 563, 573}, 145}, {5, {320, -80}, {213, 8, 563, 210}, 145}};
    for (const auto& [type, speaker, bounds, tailX] : cases) {
        const TBubble bubble(*FindBubbleShape(type), speaker, scene);
        EXPECT_EQ(bubble.Bounds(), bounds) << "type " << type << " at " << speaker.X << ", " << speaker.Y;
        EXPECT_EQ(bubble.TailX().value_or(-1), tailX) << "type " << type << " at " << speaker.X << ", " << speaker.Y;
    }
    const TBubble bubble(*FindBubbleShape(1), {300, 250}, scene);
    EXPECT_EQ(bubble.ChoiceRect(0), faceLift ? TRect::Bounds(537, 587, 315, 70) : TRect::Bounds(511, 527, 281, 46));
    EXPECT_EQ(bubble.ChoiceRect(1).Top, faceLift ? 509 : 473);
}

class ClassicDialogue : public Dialogue
{
};
INSTANTIATE_TEST_SUITE_P(Classic, ClassicDialogue, testing::Values(Layout::Classic));

// The classic scene lays the band under the bar in the Kellith style and draws no other rule there; every other style
// draws the rules under the tutor and the panel and those under the picture and its slider, and no band.
TEST_P(ClassicDialogue, DrawsTheHeadOfItsStyle)
{
    UseTracks(Tracks().Row({DialogID, 0, TopicText}));
    const TClassicHead rules{.RuleUnderTutor = true, .RuleUnderPanel = true};
    const TClassicHead band{.Band = true, .RuleAcross = true, .RuleUnderTutor = true};
    ExpectClassicHeads(
        [&] {
            Open(false);
            const QImage shot = stage.Frame.grab().toImage();
            const int right = Settings().ContentClientWidth - 10;
            for (const int y : {100, 581, 602})
                EXPECT_EQ(FromQColor(shot.pixelColor(right, y)) == GetSchemeColor(SchemeColor::Rule),
                          !Settings().KellithStyle)
                    << "the rule at y " << y;
            return shot;
        },
        {rules, rules, band, rules, rules});
}

INSTANTIATE_TEST_SUITE_P(Layouts, Dialogue, testing::Values(Layout::FaceLift, Layout::Classic));

} // namespace
