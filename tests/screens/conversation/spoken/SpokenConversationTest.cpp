// The conversation and the interactive dialogue with the real recognizer, spoken to through the test microphone.
#include "base/program/MessageLog.h"
#include "coursedata/course/ConvIF.h"
#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Files.h"
#include "platform/core/ScopeExit.h"
#include "platform/gui/Application.h"
#include "screens/conversation/Conversation.h"
#include "screens/dialogue/Dialog.h"
#include "support/sound/Signals.h"
#include "support/speech/ScreenSpeech.h"
#include "support/video/Clips.h"

#include <gtest/gtest.h>

namespace {

using enum ConversationState;

constexpr int ConversationID = 400;
constexpr int DialogID = 300;
// Goes on at "seven of clubs!" and asks again at "go forward ten meters".
constexpr char CardsUnit[] = "Story = \"hello\"\r\n"
                             "Continue = (Event = \"seven of clubs!\" Video = \"fine\")\r\n"
                             "Loop = (Event = \"go forward ten meters\" Video = \"again\")";

class Spoken : public TSpokenScreenTest
{
protected:
    Spoken()
        : TSpokenScreenTest(
              SpeechData({"go", "forward", "ten", "meters", "seven", "of", "clubs", "voice", "computer", "help"}))
    {
        OverrideApplicationActive(true);
    }
};

TEST_F(Spoken, LeadsAConversationToItsEnd)
{
    const std::string clip = OggClip({.Seconds = 0.6});
    TContainerWriter items;
    for (const char* name : {"HELLO.OGG", "AGAIN.OGG", "FINE.OGG", "BYE.OGG"})
        items.Add(name, clip);
    stage.Course.Patch(items.Add(ConversationTable(ConversationID, "Cards"))
                           .Add(ConversationUnits(ConversationID, {CardsUnit, "Story = \"bye\""})));
    ConversationInterface().Open(true);

    auto& form = stage.Open<TConversationForm>();
    form.Setup(200, ConversationID);
    form.show();
    const auto listens = [&] { return form.State() == Recognize && recognizer.IsRecognizing(); };

    ASSERT_TRUE(WaitFor(listens));
    ASSERT_TRUE(Hear(TestRecordingWav("goforward.raw", folder)));
    ASSERT_TRUE(WaitFor([&] { return form.OpenedVideo() == "again.OGG"; }));
    ASSERT_TRUE(WaitFor(listens));

    ASSERT_TRUE(Hear(TestRecording("cards/003.wav")));
    ASSERT_TRUE(WaitFor([&] { return form.CurrentUnit() == 1 && !form.Playing(); }));
    EXPECT_EQ(form.OpenedVideo(), "bye.OGG");
}

// The learner answers late: the silence watch runs out while the answer is being said, and waits for it instead of
// cutting it off with a reaction to silence.
TEST_F(Spoken, HearsOutAnAnswerBegunAsTheSilenceEnds)
{
    const std::string clip = OggClip({.Seconds = 0.6});
    TContainerWriter items;
    for (const char* name : {"HELLO.OGG", "AGAIN.OGG", "FINE.OGG", "WAIT.OGG", "SORRY.OGG"})
        items.Add(name, clip);
    stage.Course.Patch(
        items.Add(ConversationTable(ConversationID, "Cards", "Silence = \"wait\"\r\nGarbage = \"sorry\""))
            .Add(ConversationUnits(ConversationID, {CardsUnit})));
    ConversationInterface().Open(true);
    QStringList played;
    SetLogSink([&](const QString& text, std::int64_t, LogKind) {
        if (text.startsWith("Play: "))
            played << text.mid(6);
    });
    const TScopeExit noSink([] { SetLogSink({}); });

    // Seven seconds of silence, then a sentence of about four seconds that is none of the answers.
    TSamples late(size_t(7 * 22050), 0);
    const TSamples sentence =
        SamplesOfWav(ReadFileBytes(Say("I would like a cup of coffee with milk and sugar, please.")));
    late.insert(late.end(), sentence.begin(), sentence.end());
    const QString wav = folder.Write("late.wav", WavFile(late));

    auto& form = stage.Open<TConversationForm>();
    form.Setup(200, ConversationID);
    form.show();
    ASSERT_TRUE(WaitFor([&] { return form.State() == Recognize; }));
    ASSERT_TRUE(HearAnyResult(wav));
    // The first reaction after the story is to the answer, whatever it was taken for.
    ASSERT_TRUE(WaitFor([&] { return played.size() > 1; }));
    EXPECT_NE(played[1], "wait.OGG") << played.join(", ").toStdString();
}

TEST_F(Spoken, ChoosesTheLineOfAnInteractiveDialogue)
{
    constexpr int Right = 1;
    constexpr int Wrong = 2;
    const TTableWriter tracks =
        MakeTable("_TRK",
                  "ID ITEMINDEX TEXT BUBBLETYPE BUBBLEX BUBBLEY DELAY WRONGALTERNATIVES$ AUDIO$ IMAGE$ "
                  "START STOP BULLETTYPE BULLETALIGN BULLETIMAGE$ SPEAKERINDEX TEXTALIGN SINGLELINE AUTOSIZE "
                  "ITEMSTYLE IMAGEX IMAGEY IMAGEW IMAGEH ITEMX ITEMY ITEMW ITEMH",
                  2)
            .Row({DialogID, 0, Wrong, 8, 460, 235})
            .Row({DialogID, 1, Right, 7, 180, 235, 0, "2|xx01|"})
            .Row({DialogID, 2, Wrong, 8, 460, 235});
    stage.Course.Patch(TContainerWriter()
                           .Add(MakeTable("_DLG", "ID TITLE$ CONTENTFEATURES$").Row({DialogID, "Cards"}))
                           .Add(TextTable()
                                    .Row({Right, LANG_ENGLISH, "Seven of clubs."})
                                    .Row({Wrong, LANG_ENGLISH, "Go forward ten meters."}))
                           .Add(tracks));
    TextpoolInterface().Close();
    TextpoolInterface().Open(false);
    DialogInterface().Open(true);

    auto& form = stage.Open<TDialogForm>();
    form.Setup(200, DialogID, true);
    form.show();
    stage.ClickNavItem(Command::Play);
    ASSERT_TRUE(WaitFor([&] { return form.CurrentTrack() == 1 && !form.Playing() && recognizer.IsRecognizing(); }));
    ASSERT_EQ(form.Choices().size(), 2u);

    ASSERT_TRUE(Hear(TestRecording("cards/003.wav")));
    EXPECT_TRUE(WaitFor([&] { return form.CurrentTrack() == 2; }));
}

} // namespace
