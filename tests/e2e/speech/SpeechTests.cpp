// A learner speaks to the real Player on the sample course, through the test microphone: voice commands open a unit,
// its exercises and the dialogues and turn their pages, what is spoken in the exercises is scored, fills gaps and
// selects items, all of it stored in the plan, the lines of a dialogue are said, and calibration measures the room.

#include "coursedata/course/UnitList.h"
#include "platform/core/Files.h"
#include "speech/Recognizer.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/Process.h"
#include "support/common/WaitFor.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"
#include "support/speech/SpeechData.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <regex>

namespace {

constexpr int SamplesPerSec = 22050;
constexpr int Units = 1010;
constexpr int Hotel = 1200;
constexpr int SayItLikeAnna = 1210;
constexpr int AtTheReception = 1201;
constexpr int YourTurnToCheckIn = 1206;
constexpr int LeastLineScore = 41;
constexpr int SayTheWords = 1211;
constexpr int SayTheMissingWord = 1212;
constexpr int AskForIt = 1213;
constexpr int InTheCafe = 1500;
constexpr int ListenAndRepeat = 1505;

class Speech : public testing::Test
{
protected:
    void Start()
    {
        run.emplace(QStringList{"/BAG=" + BuildPath("sample/COURSE.BAG"), "/FILE"});
        desktop.WaitForWindow("Weekend");
        ASSERT_EQ(run->NextNode(), Units);
    }

    // The Player does not listen while it talks, as the tutor does at a new screen.
    void WaitUntilThePlayerIsQuiet()
    {
        constexpr size_t QuietSamples = SamplesPerSec;
        ASSERT_TRUE(WaitFor([&] {
            const TSamples heard = sound.Heard();
            return heard.size() >= QuietSamples &&
                   std::all_of(heard.end() - QuietSamples, heard.end(), [](int16_t sample) { return sample == 0; });
        }));
    }

    static constexpr const char* HeardPoint = "Heard: ";
    // How the trace of what was heard ends for a voice command that was taken.
    inline static const std::string Accepted = "(command " + std::to_string(int(CommandStatus::CommandAccepted)) + ")";

    // Says it and waits for the Player to have heard it, as the check point that begins so tells. A learner who is
    // not heard says it again. Meanwhile runs again and again while the learner, having spoken, waits.
    void Say(
        const QString& text, const std::string& heardAs, const std::function<void()>& meanwhile = [] {},
        const QString& voice = "en-us+f2")
    {
        const QString path = SpokenSentence(text, disk.Path(), voice);
        std::vector<size_t> spokenAt;
        for (int attempt = 0; attempt < 3; ++attempt) {
            WaitUntilThePlayerIsQuiet();
            const int heard = Count(heardAs);
            const int anything = Count(HeardPoint);
            spokenAt.push_back(sound.Said().size());
            sound.SpeakFile(path);
            ASSERT_TRUE(WaitFor([&] { return !sound.IsSpeaking(); }));
            // On a busy machine the result comes late: it is awaited before the learner speaks again, so that one
            // saying is never taken twice.
            static_cast<void>(WaitFor(
                [&] {
                    meanwhile();
                    return Count(HeardPoint) > anything;
                },
                30'000));
            if (WaitFor(
                    [&] {
                        meanwhile();
                        return Count(heardAs) > heard;
                    },
                    8000))
                return;
        }
        FAIL() << "The Player did not hear \"" << text.toStdString() << "\"\n"
               << WhatTheMicrophoneCarried(path, spokenAt) << run->Errors();
    }

    // The same, said by another voice.
    void SayIn(const QString& voice, const QString& text, const std::string& heardAs)
    {
        const std::function<void()> nothing = [] {};
        Say(text, heardAs, nothing, voice);
    }

    // Of each attempt at a saying, whether it reached the microphone whole, apart from the gaps that a busy machine
    // tears into it. One that reached it whole and went unheard was lost or misheard inside the Player.
    std::string WhatTheMicrophoneCarried(const QString& path, const std::vector<size_t>& spokenAt) const
    {
        const TSamples spoken = WithoutSilence(SamplesOfWav(ReadFileBytes(path)));
        const TSamples said = sound.Said();
        std::string text;
        for (size_t attempt = 0; attempt < spokenAt.size(); ++attempt) {
            const size_t from = std::min(spokenAt[attempt], said.size());
            const size_t to =
                attempt + 1 < spokenAt.size() ? std::min(spokenAt[attempt + 1], said.size()) : said.size();
            const TSamples carried =
                WithoutSilence(TSamples(said.begin() + ptrdiff_t(from), said.begin() + ptrdiff_t(to)));
            const auto [alike, _] = std::ranges::mismatch(carried, spoken);
            text += "Attempt " + std::to_string(attempt + 1) + ", spoken at " +
                    QString::number(double(from) / SamplesPerSec, 'f', 1).toStdString() + " s: ";
            text += carried == spoken ? std::string("the microphone carried it whole\n")
                                      : "the microphone carried " + std::to_string(carried.size()) + " of its " +
                                            std::to_string(spoken.size()) + " sounding samples, the first " +
                                            std::to_string(alike - carried.begin()) + " alike\n";
        }
        return text;
    }

    // The score of each attempt at the microphone position, until the Player moves on.
    std::vector<int> Pronounce(int position, const QString& word)
    {
        const std::string scored = "Microphone " + std::to_string(position) + ": ";
        std::vector<int> scores;
        while (scores.size() < 3 && (scores.empty() || scores.back() < 80)) {
            Say(word, scored);
            const std::string errors = run->Errors();
            const auto at = errors.rfind(scored);
            if (at == std::string::npos)
                break;
            scores.push_back(std::atoi(errors.c_str() + at + scored.size()));
        }
        return scores;
    }

    // The spoken item's icon changes from how it stood, and keeps changing for a while. The screen is taken from
    // the moment the learner has spoken, since on a busy machine the blink may be over before the heard check point
    // is read.
    void SayAndSeeTheIconBlink(const QString& text, const std::string& heardAs)
    {
        WaitUntilThePlayerIsQuiet();
        const std::string before = Screen();
        std::vector<std::string> shots;
        Say(text, heardAs, [&] { shots.push_back(Screen()); });
        for (int shot = 0; shot < 6; ++shot)
            shots.push_back(Screen());
        const auto changed =
            std::find_if(shots.begin(), shots.end(), [&](const std::string& shot) { return shot != before; });
        ASSERT_NE(changed, shots.end()) << "the icon does not change";
        EXPECT_TRUE(std::any_of(changed + 1, shots.end(), [&](const std::string& shot) { return shot != *changed; }))
            << "the icon stays as it is";
    }

    // The same picture gives the same bytes.
    std::string Screen()
    {
        const QString path = disk.Path("screen.png");
        desktop.SaveScreenshot(path);
        return ReadFileBytes(path);
    }

    // With SCREENSHOT_FOLDER set, the screen is kept there to be looked at.
    void KeepScreen(const QString& name)
    {
        if (const QString shots = qEnvironmentVariable("SCREENSHOT_FOLDER"); !shots.isEmpty())
            desktop.SaveScreenshot(shots + "/" + name + ".png");
    }

    int Count(const std::string& text) const
    {
        const std::string errors = run->Errors();
        int count = 0;
        for (auto at = errors.find(text); at != std::string::npos; at = errors.find(text, at + 1))
            ++count;
        return count;
    }

    std::string LastHeard() const
    {
        const std::string errors = run->Errors();
        const auto at = errors.rfind("Heard: ");
        return at == std::string::npos ? std::string() : errors.substr(at, errors.find('\n', at) - at);
    }

    // The dialogue takes the line as the item with that code, scored above what it ignores.
    // Starts the Player and opens, by voice, the hotel unit and then one of its exercises.
    void OpenInTheHotel(const QString& command, const std::string& heardAs, int node)
    {
        Start();
        Say("Vocaro, at the hotel", "Heard: At ");
        ASSERT_EQ(run->NextNode(), Hotel) << LastHeard();
        Say(command, heardAs);
        ASSERT_EQ(run->NextNode(), node) << LastHeard();
    }

    void SayLine(const QString& text, int code)
    {
        const std::string heard = "TDialogForm.ItemRecognized ";
        Say(text, heard);
        const std::string errors = run->Errors();
        const std::string line = errors.substr(errors.rfind(heard) + heard.size());
        int item = 0;
        int score = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d (%d%%)", &item, &score), 2) << line;
        EXPECT_EQ(item, code) << LastHeard();
        EXPECT_GE(score, LeastLineScore) << LastHeard();
    }

    static int StoredScore(int id, const char* property = "PronunciationResultSum")
    {
        TUnitList plan;
        plan.LoadFromBytes(ReadFileBytes(DesktopPlanFolder() + "/SagiPlan.xml"));
        const TUnitList* node = plan.ForEachUnit([id](TUnitList&, TUnitList& unit) { return unit.GetID() == id; });
        return node ? std::atoi(node->Properties.ReadValue(property).c_str()) : -1;
    }

    // A level that the Player keeps for the learner, in dB: a double written as 16 hexadecimal digits.
    static double StoredLevel(const std::string& name)
    {
        const std::string registry = ReadFileBytes(DesktopPlanFolder() + "/Registry.ini");
        const auto at = registry.find(name + "=");
        if (at == std::string::npos)
            return std::nan("");
        uint8_t bytes[sizeof(double)];
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = uint8_t(std::stoi(registry.substr(at + name.size() + 1 + 2 * i, 2), nullptr, 16));
        double level = 0;
        std::memcpy(&level, bytes, sizeof level);
        return level;
    }

    TTempFolder disk;
    TDesktop desktop;
    TSoundServer sound;
    std::optional<TPlayerRun> run;
};

} // namespace

TEST_F(Speech, VoiceCommandsOpenAUnitAndAnExerciseWhoseSentenceIsScoredTwice)
{
    ASSERT_NO_FATAL_FAILURE(OpenInTheHotel("Vocaro, say it like Anna", "Heard: Say ", SayItLikeAnna));

    // The panel plays the learner's recording back after a score: recognition pauses and listens again. The panel's
    // prompt for the next attempt does not cut short a learner who speaks before it: each saying is heard whole, the
    // first time.
    for (int saying = 1; saying <= 2; ++saying) {
        const int before = Count(HeardPoint);
        Say("I have a room for two nights.", "Heard: I ");
        std::printf("saying %d: %s\n", saying, LastHeard().c_str());
        EXPECT_EQ(Count(HeardPoint), before + 1) << "saying " << saying << " was heard only after it was said again";
        EXPECT_NE(LastHeard().find("nights"), std::string::npos) << LastHeard();
    }
    ASSERT_EQ(run->Terminate(), 0) << run->Errors();
    EXPECT_GT(StoredScore(SayItLikeAnna), 50);
}

// A wrong answer said without the activator is no command: "I have a house for three days." by these voices ran
// "Start again", which wiped the score the learner was shown, until an activator that speech runs straight into was
// rejected, and a command that speech runs on from (heard from the saying's start, "Start again" with "three days"
// after it). The screen's commands still run when said.
TEST_F(Speech, AWrongSentenceSaidWithoutTheActivatorRunsNoCommand)
{
    ASSERT_NO_FATAL_FAILURE(OpenInTheHotel("Vocaro, say it like Anna", "Heard: Say ", SayItLikeAnna));
    Say("I have a room for two nights.", "Heard: I ");
    const int acceptedBefore = Count(Accepted);
    const size_t shownBefore = run->ShownNodes().size();
    for (const char* voice : {"en-us+m3", "en-us"}) {
        SayIn(voice, "I have a house for three days.", HeardPoint);
        std::printf("%s: %s\n", voice, LastHeard().c_str());
    }
    EXPECT_EQ(Count(Accepted), acceptedBefore) << run->Errors();
    EXPECT_EQ(run->ShownNodes().size(), shownBefore);

    Say("Vocaro, next", "Heard: Next ");
    EXPECT_EQ(run->NextNode(), SayTheWords) << LastHeard();
    ASSERT_EQ(run->Terminate(), 0) << run->Errors();
}

// Saying a line moves the dialogue on to the next, whose line the learner then says.
TEST_F(Speech, TheLinesOfADialogueAreSaid)
{
    ASSERT_NO_FATAL_FAILURE(OpenInTheHotel("Vocaro, at the reception", "Heard: At ", AtTheReception));
    Say("Vocaro, next line", "Heard: Next ");
    ASSERT_TRUE(run->WaitForMessage("TDialogForm.ShowTrack 1")) << LastHeard();
    SayLine("Yes, I have a room for two nights.", 1);
    ASSERT_TRUE(run->WaitForMessage("TDialogForm.ShowTrack 2"));
    SayLine("What is your name, please?", 1);
    EXPECT_TRUE(run->WaitForMessage("TDialogForm.ShowTrack 3"));
}

// The learner chooses Anna's lines by saying them: first a wrong one, then the right one.
TEST_F(Speech, TheLinesOfAnInteractiveDialogueAreChosenByVoice)
{
    constexpr int Right = 1;
    constexpr int Wrong = 2;
    ASSERT_NO_FATAL_FAILURE(OpenInTheHotel("Vocaro, your turn to check in", "Heard: Your ", YourTurnToCheckIn));
    Say("Vocaro, play", "Heard: Play ");
    ASSERT_TRUE(run->WaitForMessage("TDialogForm.ShowTrack 1"));
    SayLine("I has a room for two nights.", Wrong);
    SayLine("I have a room for two nights.", Right);
    // The dialogue plays on and waits for the next of her lines.
    ASSERT_TRUE(run->WaitForMessage("TDialogForm.ShowTrack 3"));
    SayLine("My name is Anna Berger.", Right);
    EXPECT_TRUE(run->WaitForMessage("TDialogForm.ShowTrack 4"));
    ASSERT_EQ(run->Terminate(), 0) << run->Errors();
}

TEST_F(Speech, EachSpokenExerciseOfAUnitListensAndNoiseDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenInTheHotel("Vocaro, say the words", "Heard: Say ", SayTheWords));

    // Each score is played back, and the next word is heard after it.
    Say("Vocaro, next sentence", "Heard: Next ");
    WaitUntilThePlayerIsQuiet();
    KeepScreen("pronunciation");
    const QString words[] = {"key", "bed", "lift"};
    for (int position = 0; position < 3; ++position) {
        const std::vector<int> scores = Pronounce(position, words[position]);
        EXPECT_TRUE(std::any_of(scores.begin(), scores.end(), [](int score) { return score > 0; }))
            << words[position].toStdString();
    }

    Say("Vocaro, next", "Heard: Next ");
    ASSERT_EQ(run->NextNode(), SayTheMissingWord) << LastHeard();
    for (const QString& word : words) {
        const std::string filled = "Gap filled: " + word.toStdString();
        // A word heard below the threshold halves it, so a poorly heard one gets in after a few attempts. The screen
        // fills the gap a moment after the word is heard: the learner speaks again only once it has had its chance.
        for (int attempt = 0; attempt < 8 && Count(filled) == 0; ++attempt) {
            Say(word, "Heard: ");
            static_cast<void>(WaitFor([&] { return Count(filled) > 0; }, 3000));
        }
        EXPECT_EQ(Count(filled), 1) << LastHeard();
    }
    KeepScreen("spoken-gaps");
    Say("Vocaro, check", "Heard: Check ");

    Say("Vocaro, next", "Heard: Next ");
    ASSERT_EQ(run->NextNode(), AskForIt) << LastHeard();
    SayAndSeeTheIconBlink("Vocaro, umbrella", "Heard: umbrella ");
    KeepScreen("voice-commands");

    // A word of the gaps before, said without the activator, is no longer listened for.
    WaitUntilThePlayerIsQuiet();
    const int heardBeforeBed = Count(HeardPoint);
    sound.SpeakFile(SpokenSentence("bed", disk.Path()));
    ASSERT_TRUE(WaitFor([&] { return Count(HeardPoint) > heardBeforeBed; }, 30'000)) << run->Errors();
    EXPECT_EQ(LastHeard().find("bed"), std::string::npos) << LastHeard();

    // Silence, then noise: nothing is heard, no item is chosen and no command runs.
    const int heardBefore = Count("Heard: "), acceptedBefore = Count(Accepted);
    const size_t shownBefore = run->ShownNodes().size();
    EXPECT_FALSE(WaitFor([&] { return Count("Heard: ") > heardBefore; }, 3000)) << LastHeard();
    sound.Speak(Noise(SamplesPerSec * 2, 3));
    ASSERT_TRUE(WaitFor([&] { return !sound.IsSpeaking(); }));
    EXPECT_FALSE(WaitFor([&] { return Count(Accepted) > acceptedBefore; }, 8000)) << LastHeard();
    EXPECT_EQ(run->ShownNodes().size(), shownBefore);

    ASSERT_EQ(run->Terminate(), 0) << run->Errors();
    EXPECT_GT(StoredScore(SayTheWords), 0);
    EXPECT_EQ(StoredScore(SayTheMissingWord, "ContentResultSum"), 100);
}

// "In the café" opens only once its unit's test is passed: the learner's stored plan has it open, and the Player
// starts at its spoken words.
TEST_F(Speech, TheSpokenItemsIconBlinks)
{
    Start();
    ASSERT_EQ(run->Terminate(), 0) << run->Errors();
    const QString path = DesktopPlanFolder() + "/SagiPlan.xml";
    std::string plan = ReadFileBytes(path);
    plan = std::regex_replace(plan, std::regex(R"( Disabled="True")"), "");
    plan = std::regex_replace(plan, std::regex(R"(CurrentID="\d+" CurrentParentID="\d+")"),
                              "CurrentID=\"" + std::to_string(ListenAndRepeat) + "\" CurrentParentID=\"" +
                                  std::to_string(InTheCafe) + "\"");
    SafeSave(path, plan);
    run.emplace(QStringList{"/BAG=" + BuildPath("sample/COURSE.BAG"), "/FILE"});
    desktop.WaitForWindow("Weekend");
    ASSERT_EQ(run->NextNode(), ListenAndRepeat);

    SayAndSeeTheIconBlink("sugar", "Heard: sugar ");
    KeepScreen("spoken-item");
    ASSERT_EQ(run->Terminate(), 0) << run->Errors();
}

// Faint noise goes on while the learner opens the calibration window from the options menu, calibrates and speaks.
TEST_F(Speech, CalibrationMeasuresTheNoiseAndTheSpeech)
{
    Start();
    WaitUntilThePlayerIsQuiet();
    TSamples noise = Noise(SamplesPerSec * 3, 5);
    for (int16_t& sample : noise)
        sample = int16_t(sample / 800);
    TSamples heard = noise;
    // sox reads and writes headerless 16-bit mono sound at the given rate.
    const auto raw = [](const QString& rate) {
        return QStringList{"-t", "raw", "-r", rate, "-e", "signed", "-b", "16", "-c", "1"};
    };
    const TSamples speech =
        SamplesOf(RunTool(QStringList{"sox", "-D"} + raw("16000") + QStringList{TestRecording("goforward.raw")} +
                          raw("22050") + QStringList{"-"}));
    heard.insert(heard.end(), speech.begin(), speech.end());
    heard.insert(heard.end(), noise.begin(), noise.end());
    sound.Speak(heard);

    // The gear of the face-lift layout, and its menu's "Audio settings", in German, in which the sample opens.
    const QString window = desktop.FindWindow("Weekend");
    const std::size_t said = run->Said();
    desktop.Click(window, {992, 21});
    desktop.ClickOnScreen(run->WaitForMenuItem("Audio-Einstellungen", said).Center());
    const QString calibration = desktop.WaitForWindow("SagiSpeech");
    KeepScreen("calibration");
    desktop.Click(calibration, {306, 430});
    ASSERT_TRUE(WaitFor([&] { return !sound.IsSpeaking(); }, 20'000));
    ASSERT_TRUE(WaitFor([&] { return Count("Calibrated: ") > 0; })) << run->Errors();

    ASSERT_EQ(run->Terminate(), 0) << run->Errors();
    const double noiseLevel = StoredLevel("NoiseLevel"), speechLevel = StoredLevel("SpeechLevel");
    EXPECT_GT(noiseLevel, 20);
    EXPECT_LT(noiseLevel, 40);
    EXPECT_GT(speechLevel, noiseLevel + 20);
    std::printf("calibration: noise %.1f dB, speech %.1f dB\n", noiseLevel, speechLevel);
}
