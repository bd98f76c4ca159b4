#include "SpeechCourse.h"

#include "base/DebugIF.h"
#include "base/program/CourseSettings.h"
#include "media/players/Players.h"
#include "media/players/SndPlay.h"
#include "media/streams/WavStrm.h"
#include "platform/core/Files.h"
#include "speech/HapiBinding.h"
#include "speech/Recognizer.h"
#include "support/common/Folders.h"
#include "support/common/Process.h"
#include "support/common/WaitFor.h"
#include "support/sound/SoundServer.h"
#include "widgets/RecognitionIndicator.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace {

const QStringList Words =
    QStringList{"go",    "forward", "ten",    "meters",   "of",   "clubs",   "seven", "five",      "four",     "queen",
                "eight", "spades",  "hearts", "computer", "next", "page",    "voice", "up",        "test",     "help",
                "what",  "time",    "is",     "it",       "key",  "towel",   "soap",  "breakfast", "at",       "the",
                "hotel", "hello",   "please", "tom",      "how",  "are",     "you",   "my",        "friend",   "i",
                "have",  "a",       "room",   "for",      "two",  "nights",  "this",  "your",      "suitcase", "name",
                "we",    "take",    "taxi",   "plane",    "from", "hamburg", "was",   "late",      "tip",      "stop",
                "home",  "go",      "on",     "repeat",   "quit", "not",     "yet",   "back",      "knew"} +
    SampleWords();

QString Wav16k(const QString& rawName, const TTempFolder& folder)
{
    return folder.Write(rawName + ".wav", WavFile(SamplesOf(ReadFileBytes(TestRecording(rawName))), 16000));
}

class RecognizerTest : public testing::Test
{
protected:
    RecognizerTest()
    {
        Settings().Vocaro = true;
        recognizer.SetActivator("computer");
        recognizer.HookAudioPlayers(
            {&players.SndSyncPlayer, &players.SndAsyncPlayer, &players.SlowPlayer, &players.AudioPlayer, {}});
        recognizer.OnResults = [this] {
            ++finalResults;
            sayings += recognizer.Results().Count() > 0 ? 1 : 0;
        };
        recognizer.OnError = [this](const QString& message) { errors << message; };
        recognizer.Initialize(0);
    }

    ~RecognizerTest() override { EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString(); }

    // A pass runs and has taken the text, items and commands it was last given: what is said now is heard with them.
    bool Listens() const { return recognizer.IsRecognizing() && !recognizer.IsChangePending(); }

    // Speaks the file once the recognizer listens, and waits for the final result of what was said.
    bool Hear(const QString& wav)
    {
        if (!WaitFor([&] { return Listens(); }))
            return false;
        const int before = finalResults;
        server.SpeakFile(wav);
        return WaitFor([&] { return finalResults > before && recognizer.Results().Count() > 0; }, 20'000);
    }

    // Speaks the file once the recognizer listens, and waits for the final result that follows its end. Sayings heard
    // while it played, something heard before it or a part of it, are counted in `early`.
    bool HearToItsEnd(const QString& wav, int& early)
    {
        if (!WaitFor([&] { return Listens(); }))
            return false;
        const int before = sayings;
        server.SpeakFile(wav);
        if (!WaitFor([&] { return !server.IsSpeaking(); }, 20'000))
            return false;
        early = sayings - before;
        const int played = finalResults;
        return WaitFor([&] { return finalResults > played && recognizer.Results().Count() > 0; }, 20'000);
    }

    // A pause long enough to end an utterance, then the file: an utterance that the recognizer had begun before ends
    // first, so that what it heard of it comes as a result of its own, before the file is played to its end.
    QString AfterAPause(const QString& wav) const
    {
        const QString paused = QFileInfo(wav).path() + "/paused-" + QFileInfo(wav).fileName();
        if (!QFileInfo::exists(paused))
            RunTool({"sox", wav, paused, "pad", "1.5"});
        return paused;
    }

    int SentenceScore() const { return int(recognizer.Results().SentenceConfidence() * 100); }

    // Said by an espeak-ng voice, or by a flite voice given as "flite:NAME", whose sounds are other than espeak-ng's.
    QString SpokenIn(const QString& text, const QString& voice) const
    {
        if (!voice.startsWith("flite:"))
            return SpokenSentence(text, folder.Path(), voice);
        const QString path = folder.Path(QString("flite%1.wav").arg(++fliteSayings_));
        RunTool({"flite", "-voice", voice.mid(6), "-t", text, "-o", path});
        return path;
    }

    // The saying after a quarter of a second of noise and a pause.
    QString AfterACough(const QString& wav) const
    {
        const QString cough = folder.Path("cough.wav");
        if (!QFileInfo::exists(cough))
            RunTool({"sox",       "-n",  "-r",  "22050", "-b",    "16",  "-c",   "1", cough, "synth", "0.25",
                     "pinknoise", "vol", "0.4", ":",     "synth", "0.3", "sine", "0", "vol", "0"});
        const QString joined = QFileInfo(wav).path() + "/cough-" + QFileInfo(wav).fileName();
        RunTool({"sox", cough, wav, joined});
        return joined;
    }

    // The sample's activator beside ten short commands, tagged 1 to 10 in their order.
    void UseTenShortCommands()
    {
        recognizer.SetActivator("Vocaro");
        int tag = 0;
        for (const char* command :
             {"tip", "stop", "home", "go on", "repeat", "quit", "not yet", "back", "next", "i knew it"})
            recognizer.AddCommand(command, {}, ++tag);
        recognizer.CommandsChanged();
    }

    TSoundServer server;
    TTempFolder folder;
    TSpeechCourse course{Words};
    TSoundPlayers players;
    TRecognizer recognizer;
    // Partial and final results, and the final results with words.
    int finalResults = 0;
    int sayings = 0;
    QStringList errors;
    mutable int fliteSayings_ = 0;
};

} // namespace

TEST_F(RecognizerTest, ScoresASpokenSentenceHighAndAnotherLow)
{
    recognizer.SetExpectedText("go forward ten meters");
    recognizer.Start(true);
    ASSERT_TRUE(recognizer.IsRecognizing());
    const QString recording = Wav16k("goforward.raw", folder);

    ASSERT_TRUE(Hear(recording));
    ASSERT_EQ(recognizer.Results().Text(), "go forward ten meters");
    const int own = SentenceScore();
    EXPECT_GE(own, 80);

    recognizer.SetExpectedText("seven of clubs");
    ASSERT_TRUE(Hear(recording));
    const int other = SentenceScore();
    EXPECT_LT(other, 50);
    RecordProperty("own", own);
    RecordProperty("other", other);
    std::printf("sentence scores: own %d, another's %d\n", own, other);
}

// Between two recordings the test microphone hears digital silence, and where in it each one begins is left to
// chance.
TEST_F(RecognizerTest, AmongItemsTheSpokenOneWins)
{
    for (const auto& [text, data] : {std::pair{"ten of clubs", 200},
                                     {"seven of clubs", 201},
                                     {"five five", 202},
                                     {"four queen of clubs", 203},
                                     {"go forward ten meters", 204}})
        recognizer.AddItem(text, data);
    recognizer.ItemsChanged();
    std::vector<std::pair<int, float>> heard;
    recognizer.OnItem = [&](int data, float score) { heard.emplace_back(data, score); };
    recognizer.Start(true);

    for (const auto& [file, data] : {std::pair{"cards/003.wav", 201}, {"cards/001.wav", 200}}) {
        heard.clear();
        ASSERT_TRUE(Hear(TestRecording(file)));
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back().first, data) << file;
        EXPECT_GT(heard.back().second, 0.5f);
    }
}

// Items and a text changed before the same pass: the pass rebuilds the text first and then the items, which win.
TEST_F(RecognizerTest, ItemsChangedBeforeATextStillWin)
{
    for (const auto& [text, data] : {std::pair{"seven of clubs", 200}, {"five five", 202}})
        recognizer.AddItem(text, data);
    recognizer.ItemsChanged();
    recognizer.SetExpectedText("go forward ten meters");
    std::vector<int> heard;
    recognizer.OnItem = [&](int data, float) { heard.push_back(data); };
    recognizer.Start(true);

    ASSERT_TRUE(Hear(TestRecording("cards/001.wav")));
    EXPECT_EQ(heard, std::vector<int>{200});
    EXPECT_EQ(recognizer.Results().Text(), "seven of clubs");
}

// As after a screen's reset: items emptied and marked changed would leave the network listening for nothing, so the
// text set after them wins.
TEST_F(RecognizerTest, EmptiedItemsLeaveTheNetworkToATextSetAfterThem)
{
    recognizer.AddItem("seven of clubs", 200);
    recognizer.ItemsChanged();
    recognizer.Start(true);
    ASSERT_TRUE(Hear(TestRecording("cards/003.wav")));
    ASSERT_EQ(recognizer.Results().Text(), "seven of clubs");

    recognizer.Stop(true);
    recognizer.ClearItems();
    recognizer.ItemsChanged();
    recognizer.SetExpectedText("go forward ten meters");
    recognizer.Start(true);
    ASSERT_TRUE(Hear(Wav16k("goforward.raw", folder)));
    EXPECT_EQ(recognizer.Results().Text(), "go forward ten meters");
}

TEST_F(RecognizerTest, AVoiceCommandFiresAndTheSentenceIsLeftAlone)
{
    recognizer.AddCommand("next page", {}, 42);
    recognizer.CommandsChanged();
    recognizer.SetExpectedText("go forward ten meters");
    std::vector<int> commands;
    recognizer.OnCommand = [&](int tag) { commands.push_back(tag); };
    recognizer.Start(true);

    ASSERT_TRUE(Hear(SpokenSentence("computer, next page", folder.Path())));
    EXPECT_EQ(commands, std::vector<int>{42});

    commands.clear();
    ASSERT_TRUE(Hear(Wav16k("goforward.raw", folder)));
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(recognizer.Results().Text(), "go forward ten meters");
}

// The voice-command panel, for the rejections it hears of and how it is to mark them.
class TIndicator : public IRecognitionIndicator
{
public:
    void ShowConfidence(int percent) override { Confidences.push_back(percent); }
    void SetLevel(int) override {}
    void ShowText(const QString&) override {}
    void SetListening(bool) override {}
    void SetInactive(bool) override {}
    void SetBusy(bool) override {}
    bool WantsLevel() const override { return false; }

    std::vector<int> Confidences;
};

TEST_F(RecognizerTest, AnotherPhraseAfterTheActivatorIsRejectedAndRunsNoCommand)
{
    TIndicator indicator;
    recognizer.SetIndicator(&indicator);
    for (const char* command : {"up", "test", "help"})
        recognizer.AddCommand(command, {}, 42);
    recognizer.CommandsChanged();
    recognizer.ClearExpectedText();
    std::vector<int> commands;
    recognizer.OnCommand = [&](int tag) { commands.push_back(tag); };
    int statuses = 0;
    recognizer.OnCommandStatus = [&](int, CommandStatus) { ++statuses; };
    int rejected = 0;
    recognizer.OnCommandRejected = [&] { ++rejected; };
    recognizer.Start(true);

    for (const char* said : {"computer, next", "computer, what time is it"}) {
        ASSERT_TRUE(WaitFor([&] { return Listens(); }));
        const int before = statuses;
        server.SpeakFile(SpokenSentence(said, folder.Path()));
        ASSERT_TRUE(WaitFor([&] { return statuses > before; }, 20'000)) << said;
    }
    EXPECT_TRUE(commands.empty()) << recognizer.Results().Text().toStdString();
    EXPECT_GE(rejected, 1);
    recognizer.SetIndicator(nullptr);
}

// A command that speech runs on from is refused however well its words were said, and its mark does not call it
// understood; a command said alone is.
TEST_F(RecognizerTest, ARefusedCommandIsNotMarkedAsUnderstood)
{
    TIndicator indicator;
    recognizer.SetIndicator(&indicator);
    UseTenShortCommands();
    recognizer.ClearExpectedText();
    std::vector<CommandStatus> statuses;
    recognizer.OnCommandStatus = [&](int, CommandStatus status) { statuses.push_back(status); };
    recognizer.Start(true);
    const struct
    {
        const char* Said;
        CommandStatus Status;
        bool Understood;
    } sayings[] = {
        {"Vocaro, repeat the queen of hearts", CommandStatus::CommandRejected, false},
        {"Vocaro, next", CommandStatus::CommandAccepted, true},
    };
    for (const auto& [said, status, understood] : sayings) {
        ASSERT_TRUE(WaitFor([&] { return Listens(); }));
        statuses.clear();
        indicator.Confidences.clear();
        server.SpeakFile(SpokenSentence(said, folder.Path()));
        ASSERT_TRUE(WaitFor([&] { return !statuses.empty(); }, 20'000)) << said;
        ASSERT_EQ(statuses.front(), status) << said << ": " << recognizer.Results().Text().toStdString();
        ASSERT_FALSE(indicator.Confidences.empty());
        EXPECT_EQ(indicator.Confidences.front() >= IRecognitionIndicator::RightFrom, understood)
            << said << ": " << indicator.Confidences.front();
        ASSERT_TRUE(WaitFor([&] { return !server.IsSpeaking(); }));
    }
    recognizer.SetIndicator(nullptr);
}

// The sample course's activator, as it pronounces it, and its commands, said by two voices, a woman's and a man's, of
// two accents. Each saying waits for the first command status it brings.
namespace {

// The words of the recognizer's last final result with their scores, as its check points trace them: what a saying
// was heard as, where a phrase is taken or a command missed. Set before the recognizer's threads start, and cleared
// after they end.
class TPathTrace
{
public:
    TPathTrace() { CheckPointProc = &Take; }
    ~TPathTrace() { CheckPointProc = nullptr; }
    static std::string Last()
    {
        const std::lock_guard lock(lock_);
        return last_;
    }

private:
    static void Take(std::string_view text)
    {
        constexpr std::string_view Path = "RecCallBack:";
        if (!text.starts_with(Path))
            return;
        const std::lock_guard lock(lock_);
        last_ = text.substr(Path.size());
    }

    static inline std::mutex lock_;
    static inline std::string last_;
};

class SampleActivatorTest : private TPathTrace, public RecognizerTest
{
protected:
    SampleActivatorTest()
    {
        recognizer.SetActivator("Vocaro");
        for (int i = 0; i < commands.size(); ++i)
            recognizer.AddCommand(commands[i], {}, FirstTag + i);
        recognizer.CommandsChanged();
        recognizer.ClearExpectedText();
        recognizer.OnCommandStatus = [this](int tag, CommandStatus status) {
            // The status follows the trace of the result that it was judged on.
            if (statuses.empty())
                path = Last();
            statuses.emplace_back(tag, status);
        };
        recognizer.OnCommand = [this](int tag) { fired.push_back(tag); };
        recognizer.Start(true);
    }

    std::pair<int, CommandStatus> SayFile(const QString& wav)
    {
        EXPECT_TRUE(WaitFor([&] { return Listens(); }));
        statuses.clear();
        fired.clear();
        path.clear();
        server.SpeakFile(wav);
        EXPECT_TRUE(WaitFor([&] { return !statuses.empty(); }, 20'000)) << wav.toStdString();
        return statuses.empty() ? std::pair{0, CommandStatus::NothingEvaluated} : statuses.front();
    }

    std::pair<int, CommandStatus> Say(const QString& text, const QString& voice)
    {
        return SayFile(SpokenSentence(text, folder.Path(), voice));
    }

    // Whether the saying ran the command of this tag, and no other.
    bool Ran(int tag, CommandStatus status, int heard) const
    {
        return status == CommandStatus::CommandAccepted && heard == tag && fired == std::vector{tag};
    }

    static constexpr int FirstTag = 200;
    const QStringList commands = {"key", "towel", "breakfast", "next", "at the hotel"};
    const QStringList voices = {"en-us+f2", "en-us+m3", "en-gb-x-rp+f3", "en-gb-x-rp+m1"};
    std::vector<std::pair<int, CommandStatus>> statuses;
    std::vector<int> fired;
    // What the saying was heard as.
    std::string path;
};

} // namespace

TEST_F(SampleActivatorTest, StartsItsCommands)
{
    int accepted = 0;
    int acceptedOfFirstVoice = 0;
    int tries = 0;
    for (const QString& voice : voices) {
        for (int i = 0; i < commands.size(); ++i, ++tries) {
            const auto [tag, status] = Say("Vocaro, " + commands[i], voice);
            const bool right = Ran(FirstTag + i, status, tag);
            accepted += right ? 1 : 0;
            acceptedOfFirstVoice += right && voice == voices[0] ? 1 : 0;
            std::printf("%s \"Vocaro, %s\": status %d, tag %d, heard%s\n", qPrintable(voice), qPrintable(commands[i]),
                        int(status), tag, path.c_str());
        }
    }
    std::printf("activator: %d of %d commands accepted\n", accepted, tries);
    // Some commands of the other voices are heard as stray speech: that is the command words' scoring, not the
    // activator's.
    EXPECT_EQ(acceptedOfFirstVoice, int(commands.size()));
    EXPECT_GE(accepted, tries / 2);
}

// A command said after something else, before a pause: an answer, or a cough.
TEST_F(SampleActivatorTest, StartsACommandSaidAfterSomethingElse)
{
    const struct
    {
        const char* said;
        bool afterACough;
        int tag;
    } afterOther[] = {{"Yes. Vocaro, key", false, FirstTag},
                      {"I have a room for two nights. Vocaro, next", false, FirstTag + 3},
                      {"Vocaro, towel", true, FirstTag + 1}};
    int accepted = 0;
    int tries = 0;
    for (const QString& voice : voices) {
        for (const auto& [said, afterACough, tag] : afterOther) {
            const QString spoken = SpokenSentence(said, folder.Path(), voice);
            const auto [heard, status] = SayFile(afterACough ? AfterACough(spoken) : spoken);
            ++tries;
            accepted += Ran(tag, status, heard) ? 1 : 0;
            std::printf("%s \"%s%s\": status %d, tag %d, heard%s\n", qPrintable(voice), afterACough ? "(a cough) " : "",
                        said, int(status), heard, path.c_str());
        }
    }
    std::printf("activator: %d of %d after something else accepted\n", accepted, tries);
    EXPECT_GE(accepted, tries / 2);
}

TEST_F(SampleActivatorTest, StartsNoOtherPhrase)
{
    int falseOnes = 0;
    int taken = 0;
    for (const QString& voice : {voices[0], voices[1]}) {
        for (const char* other : {"Vocaro, what time is it", "Vocaro, soap please", "Hello, towel", "Computer, key",
                                  "Vocaro, go forward ten meters", "Vocaro, the queen of hearts"}) {
            const auto [tag, status] = Say(other, voice);
            ++falseOnes;
            taken += status == CommandStatus::CommandAccepted || !fired.empty() ? 1 : 0;
            std::printf("%s \"%s\": status %d, tag %d, heard%s\n", qPrintable(voice), other, int(status), tag,
                        path.c_str());
        }
    }
    std::printf("activator: %d of %d other phrases taken\n", taken, falseOnes);
    EXPECT_EQ(taken, 0);
}

// A learner says the sentence with the faults the exercise is there to mend. Beside the sample's short commands
// such a saying fits a few phones that pass for the activator and a command, with garbage for the rest, better
// than the sentence itself; it is still heard as the sentence, and scored.
TEST_F(RecognizerTest, ASentenceSaidWithFaultsIsScoredBesideTheVoiceCommands)
{
    UseTenShortCommands();
    std::vector<int> fired;
    recognizer.OnCommand = [&](int heard) { fired.push_back(heard); };
    std::vector<CommandStatus> statuses;
    recognizer.OnCommandStatus = [&](int, CommandStatus status) { statuses.push_back(status); };
    recognizer.Start(true);

    // Voices that read English with another language's sounds, each saying that was heard as a command before.
    const std::pair<const char*, const char*> sayings[] = {{"de", "hello tom how are you my friend"},
                                                           {"fr", "i have a room for two nights"},
                                                           {"fr", "hello tom how are you my friend"},
                                                           {"es", "is this your suitcase"},
                                                           {"it", "is this your suitcase"},
                                                           {"it", "what is your name please"},
                                                           {"it", "we take a taxi"},
                                                           {"pl", "is this your suitcase"},
                                                           {"ru", "the plane from hamburg was late"}};
    QStringList missed;
    for (const auto& [voice, sentence] : sayings) {
        recognizer.SetExpectedText(sentence);
        statuses.clear();
        const bool heard = Hear(SpokenSentence(sentence, folder.Path(), voice));
        const QString text = recognizer.Results().Text();
        std::printf("%s \"%s\": %s (%d)\n", voice, sentence, qPrintable(text), SentenceScore());
        if (!heard || text != sentence || statuses != std::vector{CommandStatus::NothingEvaluated})
            missed << QString("%1 \"%2\": %3").arg(voice, sentence, text);
    }
    EXPECT_TRUE(fired.empty());
    EXPECT_LE(missed.size(), 1) << missed.join('\n').toStdString();
}

// The result panel, for the scores it is given: one real word a word of the text.
class TScoredPanel : public IResultPanel
{
public:
    explicit TScoredPanel(const QString& text) : words_(text.split(' ')) {}
    int WordItemCount() const override { return int(words_.size()); }
    int RealWordCount() const override { return int(words_.size()); }
    int RealWordIndex(int n) const override { return n < words_.size() ? n : -1; }
    QString WordText(int index) const override { return words_.value(index); }
    int SelectedWord() const override { return -1; }
    bool IsRepeatMode() const override { return false; }
    void SetSettled(bool) override {}
    void Repaint() override {}
    void PlayMarkup() override {}
    void StartMarkup(bool) override {}
    void BeginAttempt() override {}
    void AddWordScore(int, int) override { ++Scores; }
    void FinishAttempt() override {}

    int Scores = 0;

private:
    QStringList words_;
};

// A saying whose activator is refused, since other speech runs straight into it, runs no command. When most of it
// was that other speech, as when a learner's sentence leaves only a few phones to pass for the activator and a short
// command, the same sound is heard again against the sentence alone and scored, however poorly its words and the
// activator were said. A word such as "yes" said straight before a command is the smaller part, and the saying leaves
// the panel and the stored score as they were; so does a longer one before an activator said well and a command with
// nothing after it.
TEST_F(RecognizerTest, ASayingWhoseActivatorIsRefusedIsScoredOnlyWhenMostOfItWasNoCommand)
{
    UseTenShortCommands();
    const QString sentence = "the plane from hamburg was late";
    TScoredPanel panel(sentence);
    recognizer.SetPanel(&panel);
    std::vector<int> fired;
    recognizer.OnCommand = [&](int heard) { fired.push_back(heard); };
    std::vector<CommandStatus> statuses;
    recognizer.OnCommandStatus = [&](int, CommandStatus status) { statuses.push_back(status); };
    recognizer.SetExpectedText(sentence);
    recognizer.Start(true);

    // The lower en-us+m3 says "Vocaro" too poorly for these: a filler before it is then no different from a sentence.
    const struct
    {
        const char* voice;
        const char* said;
        bool scored;
    } sayings[] = {{"en-us+f2", "I have a room vocaro next for two nights", true},
                   {"en-us+f2", "Yes Vocaro next", false},
                   {"en-us+f2", "Okay Vocaro back", false},
                   {"en-us+f2", "So Vocaro stop", false},
                   {"en-us+f2", "plane vocaro home", false},
                   {"flite:rms", "Well okay yes Vocaro next", false},
                   {"flite:rms", "hamburg vocaro stop", false},
                   // Every word heard again, and the activator, below half.
                   {"es", "the plane from hamburg was late", true},
                   {"fr", "I have a house for three days", true}};
    for (const auto& [voice, said, scored] : sayings) {
        ASSERT_TRUE(WaitFor([&] { return Listens(); }));
        statuses.clear();
        panel.Scores = 0;
        const int before = finalResults;
        server.SpeakFile(SpokenIn(said, voice));
        ASSERT_TRUE(WaitFor([&] { return finalResults > before && !statuses.empty(); }, 20'000)) << said;
        std::printf("%s \"%s\": %s (%d)\n", voice, said, qPrintable(recognizer.Results().Text()), SentenceScore());
        EXPECT_EQ(statuses, std::vector{CommandStatus::ActivatorRejected}) << voice << " " << said;
        EXPECT_EQ(recognizer.Results().Text(), scored ? sentence : QString()) << voice << " " << said;
        EXPECT_EQ(panel.Scores, scored ? 6 : 0) << voice << " " << said;
        ASSERT_TRUE(WaitFor([&] { return !server.IsSpeaking(); }));
    }
    EXPECT_TRUE(fired.empty());
    recognizer.SetPanel(nullptr);
}

TEST_F(RecognizerTest, SilenceAndNoiseScoreNothingAndFireNoCommand)
{
    UseTenShortCommands();
    const QString sentence = "go forward ten meters";
    TScoredPanel panel(sentence);
    recognizer.SetPanel(&panel);
    recognizer.SetExpectedText(sentence);
    std::vector<int> commands;
    recognizer.OnCommand = [&](int tag) { commands.push_back(tag); };
    CommandStatus status = CommandStatus::NothingEvaluated;
    recognizer.OnCommandStatus = [&](int, CommandStatus heard) { status = heard; };
    // For each final result, its command status and how many word scores it put on the panel.
    std::vector<std::pair<CommandStatus, int>> scored;
    int scoresBefore = 0;
    recognizer.OnResults = [&] {
        ++finalResults;
        scored.emplace_back(status, panel.Scores - scoresBefore);
        scoresBefore = panel.Scores;
    };
    recognizer.Start(true);
    ASSERT_TRUE(WaitFor([&] { return Listens(); }));

    // White noise, then brown and pink noise, a low hum and a whistle after a pause each: the deeper noise, the hum
    // and the whistle may pass for the activator and a command, refused, with the garbage holding one sound for the
    // rest; they are no sentence either. Once the sentence said after them and a pause is heard, they have all been
    // judged.
    server.Speak(Noise(22050 * 2));
    ASSERT_TRUE(WaitFor([&] { return !server.IsSpeaking(); }));
    const QStringList sounds[] = {{"brownnoise", "vol", "0.3"},
                                  {"pinknoise", "vol", "0.3"},
                                  {"sine", "120", "vol", "0.05"},
                                  {"sine", "1000", "vol", "0.3"}};
    for (const QStringList& sound : sounds) {
        const QString noise = SynthesizedSound(sound, folder, 1.5);
        server.SpeakFile(noise);
        ASSERT_TRUE(WaitFor([&] { return !server.IsSpeaking(); }, 20'000)) << sound.join(' ').toStdString();
    }
    int early = 0;
    ASSERT_TRUE(HearToItsEnd(AfterAPause(Wav16k("goforward.raw", folder)), early));
    EXPECT_EQ(recognizer.Results().Text(), sentence);
    EXPECT_TRUE(commands.empty());
    ASSERT_FALSE(scored.empty());
    EXPECT_EQ(scored.back().second, 4);
    scored.pop_back();
    for (const auto& [heard, scores] : scored)
        EXPECT_EQ(scores, 0) << "command status " << int(heard);
    recognizer.SetPanel(nullptr);
}

TEST_F(RecognizerTest, PlaybackPausesRecognitionWhichThenResumes)
{
    recognizer.SetExpectedText("go forward ten meters");
    recognizer.Start(true);
    ASSERT_EQ(recognizer.CurrentSoundCardUser(), SoundCardUser::Recognizer);

    TWAVStream sound;
    sound.SetExternalStream(std::make_unique<TMemoryStream>(WavFile(Tone(440, 400))));
    bool played = false;
    ASSERT_TRUE(PlayWave(sound, false, [&] { played = true; }));
    EXPECT_FALSE(recognizer.IsRecognizing());
    EXPECT_EQ(recognizer.CurrentSoundCardUser(), SoundCardUser::ShortSound);
    ASSERT_TRUE(WaitFor([&] { return played; }));
    ASSERT_TRUE(WaitFor([&] { return recognizer.IsRecognizing(); }, 2000));

    ASSERT_TRUE(Hear(Wav16k("goforward.raw", folder)));
    EXPECT_EQ(recognizer.Results().Text(), "go forward ten meters");
}

// From the first words of the partial results until the final result, the learner is speaking: the panel keeps its
// prompt back meanwhile, since the prompt's sound would pause recognition mid-sentence.
TEST_F(RecognizerTest, SpeechIsUnderWayFromItsFirstPartialWordsUntilItIsScored)
{
    recognizer.SetExpectedText("go forward ten meters");
    recognizer.Start(true);
    EXPECT_FALSE(recognizer.IsSpeechUnderWay());
    int partialsWithWords = 0;
    int partialsUnderWay = 0;
    recognizer.OnPartialText = [&](const QString& text) {
        if (text.isEmpty())
            return;
        ++partialsWithWords;
        partialsUnderWay += recognizer.IsSpeechUnderWay() ? 1 : 0;
    };
    bool underWayAtTheEnd = true;
    recognizer.OnResults = [&] {
        ++finalResults;
        if (recognizer.Results().Count() > 0)
            underWayAtTheEnd = recognizer.IsSpeechUnderWay();
    };

    ASSERT_TRUE(Hear(Wav16k("goforward.raw", folder)));
    EXPECT_GT(partialsWithWords, 0);
    EXPECT_EQ(partialsUnderWay, partialsWithWords);
    EXPECT_FALSE(underWayAtTheEnd);
    recognizer.Stop(true);
    EXPECT_FALSE(recognizer.IsSpeechUnderWay());
}

// A room gives the Player's own sound back to the microphone; here the learner speaks over the playback instead.
// Where the sound card plays and records at once, the microphone stays open while the sound plays, so that listening
// starts again without waiting for the sound server, but it keeps nothing of what it hears then.
TEST_F(RecognizerTest, WhileASoundPlaysTheMicrophoneStaysOpenAndHearsNothing)
{
    recognizer.SetExpectedText("go forward ten meters");
    recognizer.Start(true);
    ASSERT_EQ(server.MicrophoneStreams(), 1);
    const QString recording = Wav16k("goforward.raw", folder);

    TWAVStream sound;
    sound.SetExternalStream(std::make_unique<TMemoryStream>(WavFile(Tone(440, 3500))));
    bool played = false;
    ASSERT_TRUE(PlayWave(sound, false, [&] { played = true; }));
    server.SpeakFile(recording);
    EXPECT_FALSE(recognizer.IsRecognizing());
    EXPECT_EQ(server.MicrophoneStreams(), 1) << "the microphone was closed";
    ASSERT_TRUE(WaitFor([&] { return played; }));
    ASSERT_FALSE(server.IsSpeaking());
    ASSERT_TRUE(WaitFor([&] { return recognizer.IsRecognizing(); }, 2000));
    EXPECT_EQ(server.MicrophoneStreams(), 1);
    // Had it kept what it heard meanwhile, that would end in the pause before the next saying, as a result of its own.
    int early = 0;
    ASSERT_TRUE(HearToItsEnd(AfterAPause(recording), early));
    EXPECT_EQ(early, 0) << "heard what was said while the sound played";
    EXPECT_EQ(recognizer.Results().Text(), "go forward ten meters");
}

// Only a pause for a player keeps the microphone open.
TEST_F(RecognizerTest, StoppedWhileASoundPlaysItClosesTheMicrophone)
{
    recognizer.Start(true);
    TWAVStream sound;
    sound.SetExternalStream(std::make_unique<TMemoryStream>(WavFile(Tone(440, 2000))));
    ASSERT_TRUE(PlayWave(sound, false, {}));
    ASSERT_EQ(server.MicrophoneStreams(), 1);
    recognizer.SetEnabled(false);
    EXPECT_EQ(server.MicrophoneStreams(), 0);
    StopWave();
    EXPECT_FALSE(WaitFor([&] { return recognizer.IsRecognizing(); }, 500));
    EXPECT_EQ(server.MicrophoneStreams(), 0);
}

TEST_F(RecognizerTest, ALostMicrophoneIsReportedOnceAndEndsThePass)
{
    recognizer.SetExpectedText("go forward ten meters");
    recognizer.Start(true);
    ASSERT_TRUE(recognizer.IsRecognizing());
    server.Kill();
    ASSERT_TRUE(WaitFor([&] { return !errors.isEmpty() && !recognizer.IsRecognizing(); }, 10'000));
    EXPECT_FALSE(WaitFor([&] { return errors.size() > 1; }, 1000));
    const std::string told = errors.first().toStdString();
    EXPECT_NE(told.find("AudioDriverStart: Unable to start audio driver"), std::string::npos) << told;
    EXPECT_NE(told.find("The microphone is off"), std::string::npos) << told;
    // The next screen starts listening again, which cannot be: the learner knows that already.
    recognizer.Start(true);
    EXPECT_FALSE(recognizer.IsRecognizing());
    EXPECT_EQ(errors.size(), 1) << errors.join('|').toStdString();
    errors.clear();
}

// A pass that fails again at each restart is reported once; a calibration that the learner asks for again tells of
// its failure each time, the same failure too.
TEST_F(RecognizerTest, EachFailedCalibrationIsReported)
{
    const THapiEntryPoints real = Hapi();
    const_cast<THapiEntryPoints&>(Hapi()).hapiCoderCalibrateSpeech = [](HapiCoder, HapiCalibration*) {
        return int32_t(HapiFailed);
    };
    for (int attempt = 1; attempt <= 2; ++attempt) {
        bool measured = false;
        recognizer.Calibrate([&] { measured = true; });
        EXPECT_TRUE(WaitFor([&] { return measured; })) << attempt;
        EXPECT_EQ(errors.size(), attempt) << errors.join('|').toStdString();
    }
    // Listening starts again once the measurement's recording has played; no pass may read the entry points while
    // they are put back.
    EXPECT_TRUE(WaitFor([&] { return recognizer.IsRecognizing(); }));
    recognizer.Stop(true);
    const_cast<THapiEntryPoints&>(Hapi()) = real;
    errors.clear();
}

TEST_F(RecognizerTest, TwoSoundsInARowKeepRecognitionPausedUntilTheSecondEnds)
{
    recognizer.SetExpectedText("go forward ten meters");
    recognizer.Start(true);
    int starts = 0;
    recognizer.OnStart = [&] { ++starts; };
    TWAVStream first;
    first.SetExternalStream(std::make_unique<TMemoryStream>(WavFile(Tone(440, 300))));
    TWAVStream second;
    second.SetExternalStream(std::make_unique<TMemoryStream>(WavFile(Tone(660, 300))));
    bool secondPlayed = false;
    ASSERT_TRUE(PlayWave(first, false, [&] {
        EXPECT_FALSE(recognizer.IsRecognizing());
        PlayWave(second, false, [&] { secondPlayed = true; });
    }));
    ASSERT_TRUE(WaitFor([&] { return secondPlayed; }));
    EXPECT_EQ(starts, 0);
    ASSERT_TRUE(WaitFor([&] { return recognizer.IsRecognizing(); }, 2000));
    EXPECT_EQ(starts, 1);
}

TEST_F(RecognizerTest, SuspendsOnceAndResumesWhatItWas)
{
    recognizer.Start(true);
    recognizer.Suspend();
    recognizer.SetActive(true);
    recognizer.Suspend();
    EXPECT_TRUE(recognizer.IsActive()) << "the second Suspend does nothing";
    recognizer.Resume();
    EXPECT_TRUE(recognizer.IsActive());
    EXPECT_TRUE(recognizer.IsRecognizing());

    recognizer.SetActive(false);
    recognizer.Suspend();
    recognizer.Resume();
    EXPECT_FALSE(recognizer.IsActive());
}

TEST_F(RecognizerTest, KeepsTheExpectedTextWithoutItsPhraseMark)
{
    recognizer.SetExpectedText("\\go forward\\ten");
    EXPECT_EQ(recognizer.ExpectedText(), "go forward\\ten");
}

TEST_F(RecognizerTest, KnowsWhoHoldsTheSoundCard)
{
    EXPECT_EQ(recognizer.GetSoundCardUser(&players.SndSyncPlayer), SoundCardUser::ShortSound);
    EXPECT_EQ(recognizer.GetSoundCardUser(&players.SndAsyncPlayer), SoundCardUser::ShortSound);
    EXPECT_EQ(recognizer.GetSoundCardUser(&players.SlowPlayer), SoundCardUser::SlowPlayer);
    EXPECT_EQ(recognizer.GetSoundCardUser(&players.AudioPlayer), SoundCardUser::AudioPlayer);
    EXPECT_EQ(recognizer.GetSoundCardUser(nullptr), SoundCardUser::Recognizer);
}

TEST_F(RecognizerTest, StartsStopsAndChangesWhatItListensForWhileSpeechGoesOn)
{
    const QString recording = Wav16k("goforward.raw", folder);
    const QString sentences[] = {"go forward ten meters", "seven of clubs", "ten of clubs"};
    for (int round = 0; round < 12; ++round) {
        if (round % 4 == 0)
            server.SpeakFile(recording);
        recognizer.SetExpectedText(sentences[round % 3]);
        recognizer.Start(true);
        EXPECT_FALSE(WaitFor([] { return false; }, 50 * (round % 5)));
        if (round % 3 == 1) {
            recognizer.AddCommand("next page", {}, 42);
            recognizer.CommandsChanged();
        }
        recognizer.Stop(round % 2 == 0);
    }
    recognizer.Start(true);
    recognizer.Finalize();
    EXPECT_FALSE(recognizer.IsRecognizing());
}
