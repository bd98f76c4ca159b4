#include "screens/conversation/Conversation.h"

#include "base/program/FrameState.h"
#include "base/program/MessageLog.h"
#include "base/program/RunOptions.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/course/ConvIF.h"
#include "media/video/OGG2.h"
#include "platform/core/ScopeExit.h"
#include "platform/gui/Application.h"
#include "platform/gui/Keyboard.h"
#include "platform/gui/QtConvert.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"
#include "support/sound/SoundServer.h"
#include "support/video/Clips.h"
#include "widgets/NavBar.h"
#include "widgets/ShadowViewer.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

using enum ConversationState;

constexpr int ConversationID = 400;
constexpr int SilenceWaitMs = TConversationForm::SilenceMs + 5'000;

// Two units: a question with answers, and a goodbye after which nothing is said.
class Conversation : public testing::TestWithParam<Layout>
{
protected:
    Conversation()
    {
        OverrideApplicationActive(true);
        const std::string clip = OggClip({.Seconds = 0.6});
        TContainerWriter items;
        for (const char* name : {"ASK.OGG", "COFFEE.OGG", "AGAIN.OGG", "WAIT.OGG", "SORRY.OGG", "BYE.OGG"})
            items.Add(name, clip);
        stage.Course.Patch(
            items.Add("HELLO.OGG", OggClip({.Seconds = 3}))
                .Add("HELLO.LOP", "200,400,1000")
                .Add("BYE.LOP", "100,200")
                .Add(ConversationTable(ConversationID, "Café", "Silence = \"wait\"\r\nGarbage = \"sorry\""))
                .Add(ConversationUnits(ConversationID, {"Story = \"hello\" Question = \"ask\"\r\n"
                                                        "Continue = (Event = \"A coffee, please!|Coffee\" "
                                                        "Video = \"coffee\" Default = \"True\")\r\n"
                                                        "Loop = (Event = \"Pardon?\" Video = \"again\")",
                                                        "Story = \"bye.ogg\""})));
        ConversationInterface().Open(true);
        SetLogSink([this](const QString& text, std::int64_t, LogKind) {
            if (text.startsWith("Play: "))
                played << text.mid(6);
        });
    }

    ~Conversation() override { SetLogSink({}); }

    // The first unit has no default answer, so that NextTrack goes on to the second.
    void SetUnits(const char* second, const std::string& firstStory = "hello")
    {
        stage.Course.Patch(TContainerWriter().Add(
            ConversationUnits(ConversationID, {"Story = \"" + firstStory +
                                                   "\"\r\nContinue = (Event = \"Coffee\" Video = \"coffee\")\r\n"
                                                   "Loop = (Event = \"Pardon?\" Video = \"again\")",
                                               second})));
        ConversationInterface().Open(true);
    }

    TConversationForm& Open()
    {
        auto& form = stage.Open<TConversationForm>();
        form.Setup(200, ConversationID);
        form.show();
        return form;
    }

    // The step into the state has run.
    bool Listens(const TConversationForm& form)
    {
        return WaitFor([&] { return form.State() == Recognize && stage.Speech.Running; });
    }

    static PlayerState StateOf(VorbeoHandle handle)
    {
        PlayerState state{};
        Vorbeo().GetState(handle, &state);
        return state;
    }

    const TSoundServer sound;
    TScreenStage stage{GetParam()};
    // The videos opened, in turn.
    QStringList played;
};

TEST_P(Conversation, IsLedToItsEndByTheAnswers)
{
    TConversationForm& form = Open();
    ASSERT_TRUE(Listens(form));
    EXPECT_EQ(form.OpenedVideo(), "hello-[200,400,1000].OGG");
    EXPECT_EQ(stage.Speech.Items, (std::map<QString, int>{{"A coffee, please", 1}, {"Coffee", 1}, {"Pardon", 2}}));
    EXPECT_TRUE(stage.Speech.Running);

    const VorbeoHandle story = form.VideoHandle();
    stage.Speech.Answer("Pardon", 0.7F);
    EXPECT_EQ(form.State(), Loop);
    ASSERT_TRUE(Listens(form));
    EXPECT_EQ(form.OpenedVideo(), "again.OGG");
    // The reaction has faded in from the story, which is gone.
    PlayerState state{};
    EXPECT_EQ(Vorbeo().GetState(story, &state), VorbeoNoSuchPlayer);
    GenericConfig options{};
    Vorbeo().GetGenericConfig(&options);
    // The record is packed: its fields are read as values, never bound to references.
    EXPECT_EQ(int{options.FadeIn}, 1);
    EXPECT_EQ(int{options.FadeLength}, 3);

    stage.Speech.Answer("Coffee", 0.4F);
    EXPECT_EQ(form.State(), Garbage);
    ASSERT_TRUE(Listens(form));
    EXPECT_EQ(form.OpenedVideo(), "sorry.OGG");

    stage.Speech.Answer("Coffee", 0.4F);
    ASSERT_TRUE(WaitFor([&] { return form.CurrentUnit() == 1 && !form.Playing(); }));
    // The last story has nothing after it, so it does not loop.
    EXPECT_EQ(form.OpenedVideo(), "bye.ogg");
    EXPECT_TRUE(stage.Speech.Items.empty());
    EXPECT_FALSE(IsNavItemEnabled(form.GetNavBar(), Command::NextTrack));
    EXPECT_TRUE(IsNavItemEnabled(form.GetNavBar(), Command::Rewind));
}

TEST_P(Conversation, AsksAgainAfterASilence)
{
    TConversationForm& form = Open();
    ASSERT_TRUE(Listens(form));
    ASSERT_TRUE(WaitFor([&] { return form.OpenedVideo() == "ask.OGG"; }, SilenceWaitMs));
    EXPECT_EQ(form.State(), Silence);
    ASSERT_TRUE(Listens(form));
    ASSERT_TRUE(WaitFor([&] { return form.OpenedVideo() == "wait.OGG"; }, SilenceWaitMs));
}

// The watch is for silence: when it runs out while the learner is still speaking, it waits for the answer.
TEST_P(Conversation, HearsOutAnAnswerBegunAsTheSilenceEnds)
{
    int restarts = 0;
    SetLogSink([&](const QString& text, std::int64_t, LogKind) {
        restarts += text == "Silence Restart";
        if (text.startsWith("Play: "))
            played << text.mid(6);
    });
    const TScopeExit noSink([] { SetLogSink({}); });
    TConversationForm& form = Open();
    ASSERT_TRUE(Listens(form));
    stage.Speech.SpeechUnderWay = true;
    const int listening = restarts;
    ASSERT_TRUE(WaitFor([&] { return restarts > listening; }, SilenceWaitMs));
    EXPECT_EQ(played, QStringList{"hello.OGG"});
    EXPECT_EQ(form.State(), Recognize);
    EXPECT_TRUE(stage.Speech.Running);

    stage.Speech.SpeechUnderWay = false;
    stage.Speech.Answer("Coffee", 0.4F);
    ASSERT_TRUE(Listens(form));
    EXPECT_EQ(played.last(), "sorry.OGG");
}

TEST_P(Conversation, SwingsWhileListeningAndClosesInTheMiddle)
{
    TConversationForm& form = Open();
    ASSERT_TRUE(Listens(form));
    const VorbeoHandle handle = form.VideoHandle();
    ASSERT_TRUE(WaitFor([&] { return StateOf(handle).LoopState == LoopForward; }));
    form.CloseWithResult(ResultCode::Next);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
    PlayerState state{};
    EXPECT_EQ(Vorbeo().GetState(handle, &state), VorbeoNoSuchPlayer);
}

// Ctrl with NextTrack goes to the last unit; PreviousTrack goes back a unit during a story, and otherwise tells the
// current one again.
TEST_P(Conversation, MovesBetweenUnitsByItsButtons)
{
    stage.Course.Patch(TContainerWriter().Add(ConversationUnits(
        ConversationID, {"Story = \"hello\"\r\nContinue = (Event = \"Coffee\" Video = \"coffee\")",
                         "Story = \"ask\"\r\nContinue = (Event = \"Coffee\" Video = \"coffee\")", "Story = \"bye\""})));
    ConversationInterface().Open(true);
    TConversationForm& form = Open();
    ASSERT_TRUE(WaitFor([&] { return form.State() == Story && form.VideoHandle() != 0; }));

    // What the Player's application object does with the key events it sees.
    TrackKeyState(QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier));
    stage.ClickNavItem(Command::NextTrack);
    TrackKeyState(QKeyEvent(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier));
    EXPECT_EQ(form.CurrentUnit(), 2);
    EXPECT_EQ(form.State(), Story);

    stage.ClickNavItem(Command::PreviousTrack);
    EXPECT_EQ(form.CurrentUnit(), 1);
    ASSERT_TRUE(Listens(form));
    played.clear();
    stage.ClickNavItem(Command::PreviousTrack);
    EXPECT_EQ(form.CurrentUnit(), 1);
    ASSERT_TRUE(WaitFor([&] { return !played.isEmpty(); }));
    EXPECT_EQ(played, QStringList{"ask.OGG"});
}

// Where looping is switched off, the story plays through once, and the learner is heard all the same.
TEST_P(Conversation, ListensWithoutLoopingWhereLoopingIsOff)
{
    RunOptions().DisableLooping = true;
    const TScopeExit restore([] { RunOptions().DisableLooping = false; });
    TConversationForm& form = Open();
    ASSERT_TRUE(Listens(form));
    const VorbeoHandle story = form.VideoHandle();
    bool looped = false;
    ASSERT_TRUE(WaitFor([&] {
        const PlayerState state = StateOf(story);
        looped = looped || state.LoopState != LoopNone;
        return state.State == StateStopped;
    }));
    EXPECT_FALSE(looped);
}

// The frame shows the screen only as a thumbnail: nothing begins by itself, and Play is the way in where there is one.
TEST_P(Conversation, WaitsWhileOnlyAThumbnailIsShown)
{
    FrameState().ThumbnailMode = true;
    const TScopeExit restore([] { FrameState().ThumbnailMode = false; });
    TConversationForm& form = Open();
    ASSERT_TRUE(WaitFor([&] { return !form.StartPending(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.VideoHandle(), 0);
    EXPECT_FALSE(form.Playing());
    const bool hasPlay = form.GetNavBar().FindItemByID(Command::Play) != nullptr;
    EXPECT_EQ(hasPlay, GetParam() == Layout::Classic);
    if (hasPlay) {
        stage.ClickNavItem(Command::Play);
        EXPECT_TRUE(Listens(form));
    }
}

TEST_P(Conversation, SkipsToTheDefaultAnswerAndPauses)
{
    TConversationForm& form = Open();
    ASSERT_TRUE(WaitFor([&] { return form.State() == Story && form.VideoHandle() != 0; }));
    stage.ClickNavItem(Command::NextTrack);
    EXPECT_EQ(form.State(), Default);
    ASSERT_TRUE(WaitFor([&] { return form.CurrentUnit() == 1 && !form.Playing(); }));
    EXPECT_EQ(form.OpenedVideo(), "bye.ogg");

    stage.ClickNavItem(Command::Rewind);
    EXPECT_EQ(form.CurrentUnit(), 0);
    EXPECT_TRUE(form.Playing());
    stage.ClickNavItem(Command::Stop);
    EXPECT_FALSE(form.Playing());
    ASSERT_TRUE(WaitFor([&] { return form.State() == Pause; }));
    stage.ClickNavItem(Command::Play);
    EXPECT_TRUE(Listens(form));
}

// What was on its way for the old unit, a step or the start of the conversation, does not play the new unit's story a
// second time.
TEST_P(Conversation, PlaysTheNextStoryOnceWhatWasOnItsWay)
{
    SetUnits("Story = \"bye\"");
    TConversationForm& form = Open();
    ASSERT_TRUE(Listens(form));
    stage.Speech.Answer("Pardon", 0.7F);
    ASSERT_EQ(form.State(), Loop);
    played.clear();
    stage.ClickNavItem(Command::NextTrack);
    ASSERT_TRUE(WaitFor([&] { return form.CurrentUnit() == 1 && !form.Playing(); }));
    EXPECT_EQ(played, QStringList{"bye.OGG"});

    // Before the conversation begins by itself.
    TConversationForm& early = Open();
    played.clear();
    stage.ClickNavItem(Command::NextTrack);
    ASSERT_TRUE(WaitFor([&] { return early.CurrentUnit() == 1 && !early.Playing(); }));
    ASSERT_TRUE(WaitFor([&] { return !early.StartPending(); }));
    EXPECT_EQ(played, QStringList{"bye.OGG"});
}

// A unit that cannot be read stops the conversation and says why, whether its script cannot be parsed or means nothing;
// what the old unit left on its way does not run.
TEST_P(Conversation, StopsAtAUnitItCannotReadAndStartsAgain)
{
    const struct
    {
        const char* script;
        const char* message;
    } cases[] = {
        {"Story = \"bye\"\r\nLoop = (Event = \"#Nonsense\" Video = \"sorry\")", "Invalid symbol after #!"},
        {"Story = \"bye\"\r\nLoop = (Event = \"Hm\" Vid = \"sorry\")", R"("Video" expected on line 2)"},
    };
    for (const auto& [script, message] : cases) {
        SetUnits(script);
        stage.Course.Boxes.Texts.clear();
        TConversationForm& form = Open();
        ASSERT_TRUE(Listens(form));
        stage.Speech.Answer("Pardon", 0.7F);
        ASSERT_EQ(form.State(), Loop);
        stage.ClickNavItem(Command::NextTrack);
        ASSERT_TRUE(WaitFor([&] { return !stage.Course.Boxes.Texts.empty(); })) << script;
        QCoreApplication::processEvents();
        EXPECT_EQ(stage.Course.Boxes.Texts, QStringList{message});
        EXPECT_EQ(form.OpenedVideo(), "hello-[200,400,1000].OGG");
        EXPECT_EQ(form.State(), Pause);
        EXPECT_FALSE(form.Playing());
        EXPECT_FALSE(stage.Speech.Running);
        EXPECT_TRUE(IsNavItemEnabled(form.GetNavBar(), Command::Play));
        EXPECT_FALSE(IsNavItemEnabled(form.GetNavBar(), Command::Stop));

        stage.ClickNavItem(Command::Rewind);
        EXPECT_TRUE(form.Playing());
        EXPECT_TRUE(Listens(form));
    }
}

// A video that cannot be found is over at once, unless the learner stopped the conversation meanwhile.
TEST_P(Conversation, StaysStoppedAfterAVideoItCannotFind)
{
    SetUnits("Story = \"bye\"", "gone");
    QStringList log;
    SetLogSink([&](const QString& text, std::int64_t, LogKind) {
        log << text;
        if (text.startsWith("Video not found: "))
            QTimer::singleShot(0, [this] { stage.ClickNavItem(Command::Stop); });
    });
    TConversationForm& form = Open();
    ASSERT_TRUE(WaitFor([&] { return form.State() == Pause && !form.Playing(); }));
    ASSERT_TRUE(WaitFor([&] { return !form.StartPending(); }));
    EXPECT_FALSE(log.contains("Notify"));
    EXPECT_FALSE(log.contains("Silence Enable"));
    EXPECT_TRUE(IsNavItemEnabled(form.GetNavBar(), Command::Play));
}

// A node whose conversation the course lacks says so and offers only the way out; nothing starts by itself.
TEST_P(Conversation, SaysWhenTheCourseLacksIt)
{
    auto& form = stage.Open<TConversationForm>();
    form.Setup(200, ConversationID + 1);
    form.show();
    EXPECT_EQ(stage.Course.Boxes.Texts, QStringList{"Conversation 401 not found!"});
    EXPECT_FALSE(form.StartPending());
    EXPECT_EQ(form.GetNavBar().FindItemByID(Command::Play), nullptr);
    EXPECT_NE(form.GetNavBar().FindItemByID(Command::Next), nullptr);
    EXPECT_EQ(form.VideoHandle(), 0);
}

TEST_P(Conversation, StandsOnItsLayoutsGround)
{
    TConversationForm& form = Open();
    const TColor ground = GetParam() == Layout::FaceLift ? clBlack : GetSchemeColor(SchemeColor::Background);
    EXPECT_EQ(form.GetBackgroundColor(), ground);
    EXPECT_EQ(FromQColor(form.grab(QRect(20, ContentPanelTop + 200, 1, 1)).toImage().pixelColor(0, 0)), ground);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Conversation, testing::Values(Layout::FaceLift, Layout::Classic));

} // namespace
