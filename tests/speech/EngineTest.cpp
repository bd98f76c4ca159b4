#include "SpeechCourse.h"

#include "base/DebugIF.h"
#include "coursedata/container/Bag.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "speech/Engine.h"
#include "speech/MicDriver.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/containers/TableWriter.h"
#include "support/sound/SoundServer.h"
#include "support/speech/Failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <thread>
#include <tuple>

namespace {

class EngineTest : public testing::Test
{
protected:
    EngineTest()
    {
        engine.RecognizerInit(data, files);
        engine.Dictionary().AddSpecialWords("<s> </s> !null <GB>");
    }

    int Id(const QString& word) { return engine.Dictionary().DictWordIdOf(word); }

    // Listens for one sentence, gathering the text of each final result, and each error where errors are asked for.
    void ListenForOneSentence(QStringList& finals, QStringList* errors = nullptr)
    {
        engine.MainNetwork().Clear();
        engine.MainNetwork().AddSentence("go forward ten meters", false, false);
        ASSERT_EQ(engine.MainNetwork().Update(), BuildStatus::Rebuilt);
        TRecognitionEngine::TProcedures procedures;
        procedures.Results = [&finals](TRecognitionResults& results, bool final) {
            if (final)
                finals << results.Text();
        };
        if (errors)
            procedures.Error = [errors](const QString& message) { *errors << message; };
        engine.InstallRecognizerProcs(procedures);
    }

    TSpeechCourse course{{"go", "forward", "ten", "meters", "computer", "next", "page"}};
    TSpeechDataNames names;
    TRecInitData data = names.ReadSpeechDataNames(Baggage());
    TSpeechFiles files{Baggage(), names, data.ConfigName, Baggage().ReadItem("HAPI.CFG")};
    TRecognitionEngine engine;
};

// The engine with a microphone to hear: a sound server that plays into it, a folder for the sounds and the driver.
class EngineSoundTest : public EngineTest
{
protected:
    EngineSoundTest() { driver.CreateHapiCoder(); }

    TSoundServer server;
    TTempFolder folder;
    TMicAudioDriver driver{22050, 16, 8.0f, true};
};

} // namespace

TEST_F(EngineTest, ReadsTheSpeechDataNamesAndServesTheCompiledItems)
{
    EXPECT_FALSE(data.NoCompiledLists);
    EXPECT_EQ(data.TriMmfName, "model.mmf");
    EXPECT_EQ(names.CompiledName("MODEL.MMF"), "MODEL.TAR");
    EXPECT_EQ(names.CompiledName("nothing"), "");
    EXPECT_EQ(files.Open("HAPI.cfg"), Baggage().ReadItem("HAPI.CFG"));
    EXPECT_EQ(files.Open("user.dic"), Baggage().ReadItem("USER.DIC"));
    EXPECT_THROW(files.Open("nothing"), Exception);
}

TEST_F(EngineTest, BuildsSentencesPhrasesAndPunctuation)
{
    TMainNetwork& main = engine.MainNetwork();
    engine.Dictionary().Provider = [](const QString& word, QString&) {
        return word == "go forward" ? QString("G OW F AO R W ER D") : QString();
    };
    main.Clear();
    main.AddSentence(QString("\\go\u00A0forward"), false, false);
    const auto words = [&] {
        QStringList list;
        for (const auto& node : main.Nodes())
            if (!node->SubNetwork && !node->IsNull())
                list << node->Word;
        return list;
    };
    EXPECT_EQ(words(), (QStringList{"<s>", "</s>", "go forward"}));
    EXPECT_EQ(main.Update(), BuildStatus::Rebuilt);
    EXPECT_EQ(main.Update(), BuildStatus::UpToDate);

    main.Clear();
    main.AddSentence("go, forward.", false, false);
    EXPECT_EQ(words(), (QStringList{"<s>", "</s>", "go", "forward"}));

    main.Clear();
    main.AddSentence("?! ...", false, false);
    EXPECT_EQ(words(), (QStringList{"<s>", "</s>"}));
    EXPECT_EQ(main.Update(), BuildStatus::Rebuilt);
}

TEST_F(EngineTest, RefusesAGraphWithTwoStartsAndAWordWithoutPronunciation)
{
    TMainNetwork& main = engine.MainNetwork();
    main.Clear();
    main.AddSentence("go", false, false);
    main.AddNullNode();
    EXPECT_EQ(main.Update(), BuildStatus::BadEnds);
    EXPECT_EQ(main.Lattice(), nullptr);

    main.Clear();
    main.AddSentence("go unpronounceable", false, false);
    EXPECT_EQ(main.Update(), BuildStatus::NodeRefused);
}

TEST_F(EngineTest, AddsAlternativePronunciationsAndKeepsTheDictionaryUsableAfterABadOne)
{
    TRecDictionary& dictionary = engine.Dictionary();
    QString pronunciation;
    dictionary.Provider = [&](const QString&, QString&) { return pronunciation; };

    pronunciation = "T  EH S T/T EY S T";
    const int id = dictionary.EnsureWord("tessed");
    ASSERT_GT(id, 0);
    EXPECT_GT(Hapi().hapiDictWordPron(dictionary.Handle(), id, 2, nullptr), 0);

    pronunciation = "T EH S T/";
    EXPECT_EQ(FailureOf([&] { dictionary.EnsureWord("trailing"); }), "Pronunciation for 'trailing' unknown");
    pronunciation = "T EH QQ";
    EXPECT_EQ(FailureOf([&] { dictionary.EnsureWord("unknown"); }), "Invalid phone \"QQ\" in transcription!");
    // Each failed addition finished the dictionary's modification: there is none left to finish.
    EXPECT_NE(FailureOf([&] { HapiCheck(Hapi().hapiDictFinalise, dictionary.Handle()); }), "no failure");
    pronunciation = "G OW";
    EXPECT_GT(dictionary.EnsureWord("gogo"), 0);
    pronunciation.clear();
    EXPECT_EQ(dictionary.EnsureWord("silent"), 0);

    EXPECT_TRUE(dictionary.IsSpecialWord("!NULL"));
    EXPECT_TRUE(dictionary.IsSpecialWord(""));
    EXPECT_TRUE(dictionary.IsSpecialWord("<gb>"));
    EXPECT_FALSE(dictionary.IsSpecialWord("go"));
}

// Whether the commands are on, and their activator, change what the main network listens for: it is rebuilt at once.
TEST_F(EngineTest, EnablesCommandsOnlyWithAnActivatorAndACommandAndRebuildsTheMainNetwork)
{
    int rebuilds = 0;
    TRecognitionEngine::TProcedures procedures;
    procedures.Trace = [&rebuilds](const QString& text) { rebuilds += text == "## RebuildNetwork ##" ? 1 : 0; };
    engine.InstallRecognizerProcs(procedures);
    TMainNetwork& main = engine.MainNetwork();
    main.AddSentence("go forward ten meters", false, false);
    ASSERT_EQ(main.Update(), BuildStatus::Rebuilt);
    const auto rebuiltBy = [&](const std::function<void()>& change) {
        const int before = rebuilds;
        change();
        return rebuilds - before == 1 && !main.Modified() && main.Update() == BuildStatus::UpToDate;
    };
    TVocaro& vocaro = engine.Vocaro();

    EXPECT_TRUE(rebuiltBy([&] { vocaro.SetEnabled(true); }));
    EXPECT_FALSE(vocaro.Enabled());
    vocaro.SetActivator("computer");
    EXPECT_TRUE(rebuiltBy([&] { vocaro.SetEnabled(true); }));
    EXPECT_FALSE(vocaro.Enabled());
    EXPECT_EQ(vocaro.AddCommand(""), TVocaro::NoCommand);
    EXPECT_EQ(vocaro.AddCommand("next page"), 0);
    EXPECT_TRUE(rebuiltBy([&] { vocaro.SetEnabled(true); }));
    EXPECT_TRUE(vocaro.Enabled());
    EXPECT_TRUE(rebuiltBy([&] { vocaro.SetActivator("go"); }));
    EXPECT_EQ(vocaro.GetActivator(), "go");
    EXPECT_TRUE(rebuiltBy([&] { vocaro.SetEnabled(false); }));
    EXPECT_FALSE(vocaro.Enabled());
    // Disabled, the commands are no part of the main network.
    const int before = rebuilds;
    vocaro.SetActivator("computer");
    EXPECT_EQ(rebuilds, before);

    // A word that cannot be said leaves no activator, and the learner is told.
    QStringList boxes;
    const TMessageBoxHandler shown = SetMessageBoxHandler([&boxes](const TMessageBox& box) {
        boxes << box.Text;
        return MessageButton::Ok;
    });
    vocaro.SetActivator("unpronounceable");
    SetMessageBoxHandler(shown);
    EXPECT_EQ(vocaro.GetActivator(), "");
    EXPECT_EQ(boxes, QStringList{"Activator name 'unpronounceable' is not in Dictionary"});
}

// A start is refused while a pass runs and where the microphone cannot start, and then nothing begins; an engine that
// was never initialised refuses with an error and leaves the microphone closed.
TEST_F(EngineSoundTest, RefusesAStartWhileAPassRunsOrWithoutAMicrophone)
{
    QStringList finals;
    ASSERT_NO_FATAL_FAILURE(ListenForOneSentence(finals));
    int starts = 0;
    QStringList errors;
    TRecognitionEngine::TProcedures procedures;
    procedures.Start = [&] { ++starts; };
    procedures.Error = [&](const QString& message) { errors << message; };
    engine.InstallRecognizerProcs(procedures);

    ASSERT_TRUE(engine.RecognizerStartRecognizing(driver, true));
    EXPECT_FALSE(engine.RecognizerStartRecognizing(driver, true));
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(engine.RecognizerIsRunning());
    engine.RecognizerStopRecognizing(true);

    {
        TMicAudioDriver other(22050, 16, 8.0f, true);
        TRecognitionEngine uninitialised;
        EXPECT_EQ(FailureOf([&] { uninitialised.RecognizerStartRecognizing(other, false); }).toStdString(),
                  "Recognizer is not initialized");
        EXPECT_EQ(other.IsCapturing(), 0);
    }

    server.Kill();
    EXPECT_FALSE(engine.RecognizerStartRecognizing(driver, true));
    EXPECT_TRUE(driver.Stopped);
    EXPECT_FALSE(engine.RecognizerIsRunning());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(errors.size(), 1) << errors.join('|').toStdString();
}

// A single pass ends with its one utterance: the notification at its end tells how that was judged as a command.
TEST_F(EngineSoundTest, TheEndOfASinglePassTellsTheStatusOfItsCommand)
{
    TVocaro& vocaro = engine.Vocaro();
    vocaro.SetActivator("go");
    vocaro.AddCommand("forward ten meters");
    vocaro.SetEnabled(true);
    engine.MainNetwork().AddSentence("next page", false, false);
    ASSERT_EQ(engine.MainNetwork().Update(), BuildStatus::Rebuilt);
    const QString said = TestRecordingWav("goforward.raw", folder);
    std::vector<std::pair<VocaroStatus, bool>> notified;
    VocaroStatus judged = VocaroStatus::NothingEvaluated;
    TRecognitionEngine::TProcedures procedures;
    procedures.Start = [&] { server.SpeakFile(said); };
    procedures.Results = [&](TRecognitionResults&, bool final) {
        if (final)
            judged = vocaro.Status.load();
    };
    procedures.Command = [&](VocaroStatus status, bool finished) { notified.emplace_back(status, finished); };
    engine.InstallRecognizerProcs(procedures);

    ASSERT_TRUE(engine.RecognizerStartRecognizing(driver, false));
    ASSERT_GE(int(judged), int(VocaroStatus::CommandRejected));
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(int(notified[0].first), int(judged));
    EXPECT_TRUE(notified[0].second);
}

// A noise, a hum or a whistle that holds one level is no speech: forced onto the sentence's words and scored, it would
// replace what the learner last said. It is heard as an utterance without words; the sentence said after it is heard.
TEST_F(EngineSoundTest, HearsNoWordsInASoundThatHoldsOneLevel)
{
    QStringList finals;
    ASSERT_NO_FATAL_FAILURE(ListenForOneSentence(finals));
    ASSERT_TRUE(engine.RecognizerStartRecognizing(driver, true));
    const QStringList sounds[] = {
        {"brownnoise", "vol", "0.3"}, {"sine", "1000", "vol", "0.3"}, {"sine", "120", "vol", "0.3"}};
    for (const QStringList& sound : sounds) {
        const QString noise = SynthesizedSound(sound, folder, 0, 1.5);
        const qsizetype heard = finals.size();
        server.SpeakFile(noise);
        EXPECT_TRUE(WaitFor([&] { return finals.size() > heard && !server.IsSpeaking(); }, 20'000))
            << sound.join(' ').toStdString();
    }
    server.SpeakFile(TestRecordingWav("goforward.raw", folder));
    EXPECT_TRUE(WaitFor([&] { return finals.contains("go forward ten meters"); }, 20'000));
    engine.RecognizerStopRecognizing(true);
    ASSERT_FALSE(finals.isEmpty());
    EXPECT_EQ(finals.takeLast(), "go forward ten meters");
    EXPECT_GE(finals.size(), std::size(sounds));
    for (const QString& heard : finals)
        EXPECT_EQ(heard.toStdString(), "");
}

TEST_F(EngineTest, MatchesTheWordsHeardToACommand)
{
    TVocaro& vocaro = engine.Vocaro();
    vocaro.SetActivator("computer");
    vocaro.AddCommand("go forward");
    vocaro.AddCommand("next^ page");
    vocaro.SetEnabled(true);
    const int garbage = Id("#GB");
    const int start = Id("<s>");
    const int end = Id("</s>");
    const auto match = [&](std::vector<int> heard, int& activator, std::vector<const TNetworkNode*>& matched) {
        heard.insert(heard.begin(), {0, start});
        heard.push_back(end);
        std::vector<bool> skip(heard.size(), false);
        skip[1] = skip.back() = true;
        return vocaro.MatchCommand(heard, skip, activator, matched);
    };
    int activator = 0;
    std::vector<const TNetworkNode*> matched;

    EXPECT_EQ(match({garbage, 1, Id("computer"), 1, garbage, Id("next"), 1, Id("page"), garbage}, activator, matched),
              1);
    EXPECT_EQ(activator, 4);
    ASSERT_NE(matched[7], nullptr);
    EXPECT_EQ(matched[7]->Weight, 2);
    EXPECT_EQ(matched[7]->Word, "next");

    EXPECT_EQ(match({Id("computer"), Id("go"), Id("forward")}, activator, matched), 0);
    EXPECT_EQ(match({Id("computer"), Id("go")}, activator, matched), TVocaro::NoCommand);
    EXPECT_EQ(match({Id("go"), Id("forward")}, activator, matched), TVocaro::NoCommand);
    EXPECT_EQ(activator, 0);
    EXPECT_EQ(match({Id("computer"), Id("go"), Id("forward"), Id("page")}, activator, matched), TVocaro::NoCommand);
}

TEST_F(EngineTest, ServesTheLibraryItsFilesThroughTheCallback)
{
    const std::string config = Baggage().ReadItem("HAPI.CFG");
    const auto open = [](const char* name) { return BaggageFileCallback(0, 'o', intptr_t(name), 0); };
    const intptr_t first = open("HAPI.cfg");
    const intptr_t second = open("hapi.CFG");
    ASSERT_GT(first, 0);
    ASSERT_NE(first, second);
    char bytes[4] = {};
    EXPECT_EQ(BaggageFileCallback(first, 'r', intptr_t(bytes), 4), 4);
    EXPECT_EQ(std::string(bytes, 4), config.substr(0, 4));
    EXPECT_EQ(BaggageFileCallback(first, 't', 0, 0), 4);
    EXPECT_EQ(BaggageFileCallback(first, 's', -2, 2), intptr_t(config.size() - 2));
    EXPECT_EQ(BaggageFileCallback(first, 'r', intptr_t(bytes), 4), 2);
    EXPECT_EQ(BaggageFileCallback(second, 'r', intptr_t(bytes), 4), 4) << "each open has its own position";
    EXPECT_EQ(std::string(bytes, 4), config.substr(0, 4));
    EXPECT_EQ(BaggageFileCallback(first, 'c', 0, 0), 0);
    EXPECT_EQ(BaggageFileCallback(second, 'c', 0, 0), 0);

    EXPECT_EQ(BaggageFileCallback(0, 'x', 0, 0), -1);
    EXPECT_THROW(RaiseKeptCallbackException(), ERecognizer);
    EXPECT_EQ(open("no such data"), 0);
    EXPECT_THROW(RaiseKeptCallbackException(), Exception);
    EXPECT_NO_THROW(RaiseKeptCallbackException());
}

// A final result as the library would give it, served through the entry points that read results.
class TScriptedResult
{
public:
    struct TWord
    {
        std::string symbol;
        int id = 0;
        double startMs = 0, endMs = 0;
        int phone = 0; // the first
        float score = 1;
        int phones = 0;              // as many, each of them `phone`
        float ownScore = -1;         // by its own sound; below 0 the same as `score`
        std::vector<double> phoneMs; // each phone's length, in place of `phones`
    };

    explicit TScriptedResult(std::vector<TWord> words) : real_(Hapi())
    {
        Words = std::move(words);
        auto& entries = const_cast<THapiEntryPoints&>(Hapi());
        entries.hapiResAllWordIds = [](HapiRes, int32_t* ids) {
            for (size_t i = 0; ids && i < Words.size(); ++i)
                ids[i + 1] = Words[i].id;
            return int32_t(Words.size());
        };
        entries.hapiResAllOutSyms = [](HapiRes, const char** symbols) {
            for (size_t i = 0; symbols && i < Words.size(); ++i)
                symbols[i + 1] = Words[i].symbol.c_str();
            return int32_t(Words.size());
        };
        entries.hapiResWordScore = [](HapiRes, int32_t word, int32_t kind) {
            const TWord& found = Words[size_t(word - 1)];
            return kind == HapiScoreOwn && found.ownScore >= 0 ? found.ownScore : found.score;
        };
        entries.hapiResWordTimes = [](HapiRes, int32_t word, double* start, double* end) {
            *start = Words[size_t(word - 1)].startMs;
            *end = Words[size_t(word - 1)].endMs;
            return int32_t(0);
        };
        entries.hapiResPhoneId = [](HapiRes, int32_t word, int32_t) { return int32_t(Words[size_t(word - 1)].phone); };
        entries.hapiResAllPhoneIds = [](HapiRes, int32_t word, int32_t* phones) {
            const TWord& found = Words[size_t(word - 1)];
            const int count = found.phoneMs.empty() ? found.phones : int(found.phoneMs.size());
            for (int p = 1; phones && p <= count; ++p)
                phones[p] = found.phone;
            return int32_t(count);
        };
        entries.hapiResPhoneTimes = [](HapiRes, int32_t word, int32_t phone, double* start, double* end) {
            const TWord& found = Words[size_t(word - 1)];
            if (phone < 1 || size_t(phone) > found.phoneMs.size())
                return int32_t(HapiFailed);
            *start = found.startMs;
            for (int p = 1; p < phone; ++p)
                *start += found.phoneMs[size_t(p - 1)];
            *end = *start + found.phoneMs[size_t(phone - 1)];
            return int32_t(0);
        };
    }
    ~TScriptedResult() { const_cast<THapiEntryPoints&>(Hapi()) = real_; }

    HapiRes Handle() const { return reinterpret_cast<HapiRes>(const_cast<TScriptedResult*>(this)); }

    static inline std::vector<TWord> Words;
    THapiEntryPoints real_;
};

// A command is judged by the weighted mean of its words, each by its own sound: a weak word, or one held as short as
// its phones can last, does not reject it. More stray speech after the activator than the command's words took does,
// but not a pause; and so does stray speech that runs straight into the activator, or an activator held as one sound.
TEST_F(EngineTest, JudgesACommandByTheMeanOfItsWordsAndTheStraySpeechBesideIt)
{
    TVocaro& vocaro = engine.Vocaro();
    vocaro.SetActivator("computer");
    vocaro.AddCommand("next page");
    vocaro.AddCommand("forward");
    vocaro.AddCommand("go next page");
    vocaro.SetEnabled(true);
    vocaro.CommandThreshold = 0.5f;
    const int speech = Hapi().hapiDictPhoneId(engine.Dictionary().Handle(), "OW");
    const int pause = Hapi().hapiDictPhoneId(engine.Dictionary().Handle(), "sil");
    ASSERT_GT(speech, 0);
    ASSERT_GT(pause, 0);
    using TWord = TScriptedResult::TWord;
    // The activator from 300 to 700 ms, then what follows it.
    const auto saying = [&](float activator, std::vector<TWord> after) {
        std::vector<TWord> words{{"<s>", Id("<s>"), 0, 300}, {"computer", Id("computer"), 300, 700, speech, activator}};
        words.insert(words.end(), after.begin(), after.end());
        words.push_back({"</s>", Id("</s>"), 3000, 3100});
        return words;
    };
    const auto garbage = [&](double ms, int phone) { return TWord{"<gb>", Id("#GB"), 1200 - ms, 1200, phone}; };
    const TWord forward{"forward", Id("forward"), 1200, 1500, speech, 0.8f};
    const auto runOn = [&](double startMs, double endMs, int phone) {
        return TWord{"<gb>", Id("#GB"), startMs, endMs, phone};
    };
    // What came before the activator, from 0 to `endMs`: speech or a pause that the garbage model took.
    const auto after = [&](int phone, double endMs, float activator) {
        std::vector<TWord> words = saying(activator, {forward});
        words[0].endMs = 100;
        words.insert(words.begin() + 1, TWord{"<gb>", Id("#GB"), 100, endMs, phone});
        return words;
    };
    const struct
    {
        std::vector<TWord> words;
        int command;
        VocaroStatus status;
        float score;
    } cases[] = {
        {saying(0.9f, {{"next", Id("next"), 700, 1000, speech, 0.9f}, {"page", Id("page"), 1000, 1400, speech, 0.2f}}),
         0, VocaroStatus::CommandAccepted, 0.55f},
        {saying(0.9f, {{"next", Id("next"), 700, 1000, speech, 0.9f}, {"page", Id("page"), 1000, 1400, speech, 0.05f}}),
         0, VocaroStatus::CommandRejected, 0.475f},
        {saying(0.9f, {garbage(300, speech), forward}), 1, VocaroStatus::CommandAccepted, 0.8f},
        {saying(0.9f, {garbage(310, speech), forward}), 1, VocaroStatus::CommandRejected, 0.8f},
        {saying(0.9f, {garbage(500, pause), forward}), 1, VocaroStatus::CommandAccepted, 0.8f},
        // "next" in 150 ms: a frame in each state of its five phones.
        {saying(0.9f, {{"go", Id("go"), 700, 840, speech, 1.0f, 2},
                       {"next", Id("next"), 840, 990, speech, 0.9f, 5},
                       {"page", Id("page"), 990, 1380, speech, 1.0f, 3}}),
         2, VocaroStatus::CommandAccepted, 2.9f / 3},
        {saying(0.4f, {{"forward", Id("forward"), 700, 1000, speech, 0.9f}}), 1, VocaroStatus::ActivatorRejected, 0},
        // Drawn towards the well said activator, a word that was not said passes; by its own sound it does not.
        {saying(0.9f, {{"forward", Id("forward"), 700, 1000, speech, 0.64f, 0, 0.31f}}), 1,
         VocaroStatus::CommandRejected, 0.31f},
        {saying(0.9f, {{"forward", Id("forward"), 700, 1000, speech, 0.31f, 0, 0.64f}}), 1,
         VocaroStatus::CommandAccepted, 0.64f},
        // A few phones amid a sentence passed for the activator; said after something else, it follows a pause.
        {after(speech, 300, 0.9f), 1, VocaroStatus::ActivatorRejected, 0},
        {after(speech, 250, 0.9f), 1, VocaroStatus::CommandAccepted, 0.8f},
        {after(pause, 300, 0.9f), 1, VocaroStatus::CommandAccepted, 0.8f},
        // Stray speech that runs on from the command's last word for 300 ms tells of more said than a command.
        {saying(0.9f, {{"forward", Id("forward"), 700, 1000, speech, 0.9f}, runOn(1000, 1300, speech)}), 1,
         VocaroStatus::CommandRejected, 0.9f},
        {saying(0.9f, {{"forward", Id("forward"), 700, 1000, speech, 0.9f}, runOn(1000, 1290, speech)}), 1,
         VocaroStatus::CommandAccepted, 0.9f},
        {saying(0.9f, {{"forward", Id("forward"), 700, 1000, speech, 0.9f}, runOn(1010, 1310, speech)}), 1,
         VocaroStatus::CommandAccepted, 0.9f},
        {saying(0.9f, {{"forward", Id("forward"), 700, 1000, speech, 0.9f}, runOn(1000, 1500, pause)}), 1,
         VocaroStatus::CommandAccepted, 0.9f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TScriptedResult result(cases[i].words);
        TRecognitionResults results;
        vocaro.CommandScore = 0;
        EXPECT_TRUE(vocaro.CheckCommand(result.Handle(), results)) << "case " << i;
        EXPECT_EQ(vocaro.MatchedCommand, cases[i].command) << "case " << i;
        EXPECT_EQ(int(vocaro.Status.load()), int(cases[i].status)) << "case " << i;
        EXPECT_FLOAT_EQ(vocaro.CommandScore, cases[i].score) << "case " << i;
    }

    // Whether most of the saying was stray speech: the garbage's speech before the activator, between it and the
    // command and after the command, summed, against the activator's and the command's 700 ms. A refused activator
    // is heard again as the content only then, and not after a word said straight before it. Nor after a longer
    // one, where the activator was well said (refused only since speech ran into it) and the command alone followed.
    const auto strayAround = [&](double beforeMs, double betweenMs, double afterMs, int phone, float activator = 0.4f) {
        std::vector<TWord> words{{"<s>", Id("<s>"), 0, 100}};
        double at = 100;
        const auto add = [&](std::string symbol, int id, double ms, float score) {
            if (ms > 0)
                words.push_back({std::move(symbol), id, at, at + ms, id == Id("#GB") ? phone : speech, score});
            at += ms;
        };
        add("<gb>", Id("#GB"), beforeMs, 1);
        add("computer", Id("computer"), 400, activator);
        add("<gb>", Id("#GB"), betweenMs, 1);
        add("forward", Id("forward"), 300, 0.8f);
        add("<gb>", Id("#GB"), afterMs, 1);
        add("</s>", Id("</s>"), 100, 1);
        return words;
    };
    const struct
    {
        std::vector<TWord> words;
        bool mostlyStray;
    } strayCases[] = {
        {strayAround(0, 0, 0, speech), false},          {strayAround(300, 0, 0, speech), false},
        {strayAround(700, 0, 0, speech), true},         {strayAround(0, 0, 2000, speech), true},
        {strayAround(300, 200, 200, speech), true},     {strayAround(300, 200, 190, speech), false},
        {strayAround(2000, 0, 0, pause), false},        {strayAround(700, 0, 0, speech, 0.5f), false},
        {strayAround(2000, 0, 0, speech, 0.9f), false}, {strayAround(700, 0, 0, speech, 0.49f), true},
        {strayAround(700, 10, 0, speech, 0.9f), true},  {strayAround(700, 0, 10, speech, 0.9f), true},
    };
    for (size_t i = 0; i < std::size(strayCases); ++i) {
        const TScriptedResult result(strayCases[i].words);
        TRecognitionResults results;
        EXPECT_TRUE(vocaro.CheckCommand(result.Handle(), results)) << "case " << i;
        EXPECT_EQ(int(vocaro.Status.load()), int(VocaroStatus::ActivatorRejected)) << "case " << i;
        EXPECT_EQ(vocaro.MostlyStraySpeech, strayCases[i].mostlyStray) << "case " << i;
    }

    // Whether the stray speech was one sound held, as noise or a hum is, by how long each of its phones lasted on
    // average, pauses aside: such a saying is not heard again as the content. `strayMs` before the activator, as
    // `phones` phones, and the pause before the sentence end.
    const auto heldFor = [&](int phones, double pauseMs, double strayMs = 900) {
        std::vector<TWord> words{{"<s>", Id("<s>"), 0, 100}};
        const double ms = strayMs / phones;
        for (int p = 0; p < phones; ++p)
            words.push_back({"<gb>", Id("#GB"), 100 + p * ms, 100 + (p + 1) * ms, speech, 1});
        words.push_back({"computer", Id("computer"), 1000, 1400, speech, 0.1f});
        words.push_back({"forward", Id("forward"), 1400, 1700, speech, 0.8f});
        words.push_back({"<gb>", Id("#GB"), 1700, 1700 + pauseMs, pause, 1});
        words.push_back({"</s>", Id("</s>"), 1700 + pauseMs, 1800 + pauseMs});
        return words;
    };
    const struct
    {
        std::vector<TWord> words;
        double phoneMs;
        bool held;
    } heldCases[] = {
        {heldFor(1, 0), 900, true},      {heldFor(2, 0), 450, true},       {heldFor(3, 1000), 300, false},
        {heldFor(5, 0), 180, false},     {heldFor(2, 3000), 450, true},    {saying(0.9f, {forward}), 0, false},
        {heldFor(2, 0, 800), 400, true}, {heldFor(2, 0, 790), 395, false},
    };
    for (size_t i = 0; i < std::size(heldCases); ++i) {
        const TScriptedResult result(heldCases[i].words);
        TRecognitionResults results;
        EXPECT_TRUE(vocaro.CheckCommand(result.Handle(), results)) << "case " << i;
        EXPECT_DOUBLE_EQ(vocaro.StrayPhoneMs, heldCases[i].phoneMs) << "case " << i;
        EXPECT_EQ(vocaro.StrayIsAHeldSound(), heldCases[i].held) << "case " << i;
    }

    // An activator one of whose phones held a single sound for 400 ms or more and 0.45 of it or more, the others
    // squeezed around it, was a hum; one said slowly, or short with one long vowel, was not.
    const auto activatorOf = [&](std::vector<double> phoneMs) {
        std::vector<TWord> words = saying(0.9f, {forward});
        words[1].phoneMs = std::move(phoneMs);
        return words;
    };
    const struct
    {
        std::vector<TWord> words;
        bool held;
    } activatorCases[] = {
        {activatorOf({40, 820, 30, 30, 30, 160}), true},
        {activatorOf({40, 320, 30, 30, 30, 660}), true},
        {activatorOf({50, 170, 90, 190, 200, 470}), false},
        {activatorOf({30, 30, 70, 260, 30, 40}), false},
        {activatorOf({400, 100, 388}), true},
        {activatorOf({400, 100, 389}), false},
        {activatorOf({399, 1}), false},
    };
    for (size_t i = 0; i < std::size(activatorCases); ++i) {
        const TScriptedResult result(activatorCases[i].words);
        TRecognitionResults results;
        EXPECT_TRUE(vocaro.CheckCommand(result.Handle(), results)) << "case " << i;
        EXPECT_EQ(vocaro.ActivatorHeld, activatorCases[i].held) << "case " << i;
        EXPECT_EQ(int(vocaro.Status.load()),
                  int(activatorCases[i].held ? VocaroStatus::ActivatorRejected : VocaroStatus::CommandAccepted))
            << "case " << i;
    }

    // Without the activator nothing is judged; with it but no command after it, only the activator is.
    const TWord start{"<s>", Id("<s>"), 0, 300};
    const TWord end{"</s>", Id("</s>"), 3000, 3100};
    const TWord go{"go", Id("go"), 700, 1000, speech, 0.9f};
    const struct
    {
        std::vector<TWord> words;
        bool taken;
        VocaroStatus status;
    } unmatched[] = {
        {{start, forward, end}, false, VocaroStatus::NothingEvaluated},
        {saying(0.9f, {go}), true, VocaroStatus::NothingEvaluated},
        {saying(0.3f, {go}), true, VocaroStatus::ActivatorRejected},
    };
    for (size_t i = 0; i < std::size(unmatched); ++i) {
        const TScriptedResult result(unmatched[i].words);
        TRecognitionResults results;
        EXPECT_EQ(vocaro.CheckCommand(result.Handle(), results), unmatched[i].taken) << "case " << i;
        EXPECT_EQ(vocaro.MatchedCommand, -1) << "case " << i;
        EXPECT_EQ(int(vocaro.Status.load()), int(unmatched[i].status)) << "case " << i;
    }

    // An ignored word matches its command, but counts for nothing.
    vocaro.AddIgnoredWord("forward");
    const TScriptedResult result(saying(0.9f, {forward}));
    TRecognitionResults results;
    EXPECT_TRUE(vocaro.CheckCommand(result.Handle(), results));
    EXPECT_EQ(vocaro.MatchedCommand, 1);
    EXPECT_EQ(int(vocaro.Status.load()), int(VocaroStatus::NoCommandWord));
    EXPECT_EQ(vocaro.CommandScore, 0);
    EXPECT_EQ(results.Count(), 0);
    EXPECT_EQ(vocaro.RecognisedText, "computer, forward ");
}

// The lattice as the library is given it: each arc's ends, by their words, and its score where one is set.
class TRecordedArcs
{
public:
    TRecordedArcs() : real_(Hapi())
    {
        Arcs.clear();
        Real = real_;
        auto& entries = const_cast<THapiEntryPoints&>(Hapi());
        entries.hapiLatAddArc = [](HapiLat lat, int32_t from, int32_t to) {
            const int32_t arc = Real.hapiLatAddArc(lat, from, to);
            Arcs[{lat, arc}] = {from, to, 0};
            return arc;
        };
        entries.hapiLatArcScore = [](HapiLat lat, int32_t arc, int32_t kind, float score) {
            std::get<2>(Arcs[{lat, arc}]) = score;
            return Real.hapiLatArcScore(lat, arc, kind, score);
        };
    }
    ~TRecordedArcs() { const_cast<THapiEntryPoints&>(Hapi()) = real_; }

    static QStringList Of(const TCustomNetwork& network)
    {
        std::map<int, QString> names;
        for (const auto& node : network.Nodes())
            names[node->LatticeNode] = node->SubNetwork ? node->SubNetwork->Name() : node->Word;
        QStringList arcs;
        for (const auto& [key, arc] : Arcs)
            if (key.first == network.Lattice())
                arcs << Format("%s>%s %g", names[std::get<0>(arc)], names[std::get<1>(arc)], std::get<2>(arc));
        return arcs;
    }

    static inline std::map<std::pair<HapiLat, int32_t>, std::tuple<int32_t, int32_t, float>> Arcs;
    static inline THapiEntryPoints Real;
    THapiEntryPoints real_;
};

// A sentence that may end early has a way to its end from every word on; one whose first word may be left out has a
// costly way past it.
TEST_F(EngineTest, ASentenceMayEndEarlyAndGoWithoutItsFirstWord)
{
    const TRecordedArcs recorded;
    TMainNetwork& main = engine.MainNetwork();
    main.Clear();
    main.AddSentence("go forward ten", true, true);
    ASSERT_EQ(main.Update(), BuildStatus::Rebuilt);
    EXPECT_THAT(TRecordedArcs::Of(main),
                testing::UnorderedElementsAre("<s>>Garbage 0", "Garbage>!NULL 0", "!NULL>go 0", "!NULL>forward -9",
                                              "go>forward 0", "go></s> -1", "forward>ten 0", "forward></s> -1",
                                              "ten>!NULL 0", "ten></s> -1", "!NULL>Garbage 0", "Garbage></s> 0"));
    EXPECT_EQ(main.ExpectedFirstWord(), Id("go"));
}

struct TFailingRecognition
{
    TFailingRecognition() : real_(Hapi().hapiRecRecognise)
    {
        Entered = Fail = false;
        Real = real_;
        const_cast<THapiEntryPoints&>(Hapi()).hapiRecRecognise = &Recognise;
    }
    // Lets a held pass go even when the test stopped early, or the engine would wait for its thread for ever.
    ~TFailingRecognition()
    {
        Fail = true;
        const_cast<THapiEntryPoints&>(Hapi()).hapiRecRecognise = real_;
    }

    static int32_t Recognise(HapiRec rec, HapiNet net, HapiCoder coder, HapiRes final, int32_t interval,
                             HapiRes partial, HapiRecCallback callback)
    {
        if (Entered.exchange(true))
            return Real(rec, net, coder, final, interval, partial, callback);
        while (!Fail)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return HapiFailed;
    }

    static inline std::atomic<bool> Entered, Fail;
    static inline decltype(&hapiRecRecognise) Real = nullptr;
    decltype(&hapiRecRecognise) real_;
};

// A pass that was stopped without waiting may still be inside the library when the next one starts, and when its
// recognition fails there it stops the audio source: that must not drop what the next pass has to hear.
TEST_F(EngineSoundTest, APassThatFailsAfterItWasStoppedLeavesTheNextPassItsSound)
{
    QStringList finals;
    QStringList errors;
    ASSERT_NO_FATAL_FAILURE(ListenForOneSentence(finals, &errors));
    const TFailingRecognition failing;

    ASSERT_TRUE(engine.RecognizerStartRecognizing(driver, true));
    ASSERT_TRUE(WaitFor([] { return TFailingRecognition::Entered.load(); }));
    engine.RecognizerStopRecognizing(false);
    ASSERT_TRUE(engine.RecognizerStartRecognizing(driver, true));
    server.SpeakFile(TestRecordingWav("goforward.raw", folder));
    ASSERT_TRUE(WaitFor([&] { return !server.IsSpeaking(); }, 20'000));
    TFailingRecognition::Fail = true;

    EXPECT_TRUE(WaitFor([&] { return !finals.isEmpty(); }, 20'000));
    EXPECT_EQ(finals.join('|').toStdString(), "go forward ten meters");
    engine.RecognizerStopRecognizing(true);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Holds the thread of the first pass at its entry until it is let go, so that it runs only after the next pass has
// begun to listen.
struct TLateFirstPass
{
    TLateFirstPass()
    {
        Entered = 0;
        Release = Returned = NextListens = false;
        CheckPointProc = &Hook;
    }
    // Lets a held pass go even when the test stopped early, or the engine would wait for its thread for ever.
    ~TLateFirstPass()
    {
        Release = true;
        CheckPointProc = nullptr;
    }

    static void Hook(std::string_view text)
    {
        if (text == "TRecognizerThread.Execute: Enter" && Entered++ == 0) {
            while (!Release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Returned = true;
        }
        if (text == "TRecognizerThread.Execute: #3")
            NextListens = true;
    }

    static inline std::atomic<int> Entered;
    static inline std::atomic<bool> Release, Returned, NextListens;
};

// Stopped without waiting and started again at once, a pass whose thread has not yet run leaves the microphone to
// the pass after it.
TEST_F(EngineSoundTest, AStoppedPassThatRunsLateLeavesTheNextPassItsSound)
{
    QStringList finals;
    ASSERT_NO_FATAL_FAILURE(ListenForOneSentence(finals));
    const TLateFirstPass late;

    ASSERT_TRUE(engine.RecognizerStartRecognizing(driver, true));
    ASSERT_TRUE(WaitFor([] { return TLateFirstPass::Entered == 1; }));
    engine.RecognizerStopRecognizing(false);
    ASSERT_TRUE(engine.RecognizerStartRecognizing(driver, true));
    ASSERT_TRUE(WaitFor([] { return TLateFirstPass::NextListens.load(); }));
    TLateFirstPass::Release = true;
    ASSERT_TRUE(WaitFor([] { return TLateFirstPass::Returned.load(); }));
    server.SpeakFile(TestRecordingWav("goforward.raw", folder));

    EXPECT_TRUE(WaitFor([&] { return !finals.isEmpty(); }, 20'000));
    EXPECT_EQ(finals.join('|').toStdString(), "go forward ten meters");
    engine.RecognizerStopRecognizing(true);
}

// Puts other entry points in front of the library's for as long as it lives.
struct TReplacedEntries
{
    explicit TReplacedEntries(const std::function<void(THapiEntryPoints&)>& replace) : real_(Hapi())
    {
        replace(const_cast<THapiEntryPoints&>(Hapi()));
    }
    ~TReplacedEntries() { const_cast<THapiEntryPoints&>(Hapi()) = real_; }

    THapiEntryPoints real_;
};

// A pass whose thread fails inside the library, or in what it is called back with, or whose network cannot be built at
// its start, tells the learner, and ends; the failure does not end with the thread, and the pass does not go on
// listening for what it had before. The library tells of a failure by its answer, and of some through its error
// callback as well.
TEST_F(EngineSoundTest, AFailureInAPassThreadReachesTheLearner)
{
    const struct
    {
        const char* where;
        std::function<void(THapiEntryPoints&)> replace;
    } cases[] = {
        {"creating the recogniser",
         [](THapiEntryPoints& entries) {
             entries.hapiCreateRecObject = [](int32_t, int32_t, HapiHMMSet, HapiNet) { return HapiRec(nullptr); };
         }},
        {"evaluating a result",
         [](THapiEntryPoints& entries) {
             entries.hapiRecRecognise = [](HapiRec, HapiNet, HapiCoder, HapiRes, int32_t, HapiRes partial,
                                           HapiRecCallback callback) {
                 // A result that is not the pass's own.
                 Hapi().hapiResSetAttachment(partial, nullptr);
                 return callback(partial);
             };
         }},
        {"building the network",
         [](THapiEntryPoints& entries) {
             entries.hapiBuildNetObject = [](int32_t, HapiHMMSet, HapiDict, HapiLat) { return HapiNet(nullptr); };
         }},
        {"building the network, with the error callback",
         [](THapiEntryPoints& entries) {
             entries.hapiBuildNetObject = [](int32_t, HapiHMMSet, HapiDict, HapiLat) {
                 HapiErrorCallback(HapiErrorMemory);
                 return HapiNet(nullptr);
             };
         }},
    };
    for (const auto& [where, replace] : cases) {
        QStringList finals;
        QStringList errors;
        ASSERT_NO_FATAL_FAILURE(ListenForOneSentence(finals, &errors));
        engine.InstallNetworkRebuilders(
            [&] {
                engine.MainNetwork().Clear();
                engine.MainNetwork().AddSentence("go forward", false, false);
                static_cast<void>(engine.MainNetwork().Update());
            },
            {}, {});
        const TReplacedEntries failing(replace);
        ASSERT_TRUE(engine.RecognizerStartRecognizing(driver, true)) << where;
        EXPECT_TRUE(WaitFor([&] { return !errors.isEmpty() && !engine.RecognizerIsRunning(); })) << where;
        EXPECT_FALSE(WaitFor([&] { return errors.size() > 1; }, 200)) << where;
        EXPECT_FALSE(errors.value(0).isEmpty()) << where;
        std::printf("%s: %s\n", where, qPrintable(errors.join('|')));
        engine.RecognizerStopRecognizing(true);
    }
}

// Where the main network could not be built, the library refuses each utterance of a pass alike: the pass ends and
// says why, rather than asking again and again.
TEST_F(EngineSoundTest, APassWithoutARecognitionNetworkEndsAndSaysWhy)
{
    QStringList errors;
    std::atomic<int> utterances = 0;
    TRecognitionEngine::TProcedures procedures;
    procedures.Error = [&](const QString& message) { errors << message; };
    engine.InstallRecognizerProcs(procedures);
    engine.MainNetwork().Clear();
    engine.MainNetwork().AddSentence("go unpronounceable", false, false);
    ASSERT_EQ(engine.MainNetwork().Update(), BuildStatus::NodeRefused);
    static std::atomic<int>* Listened = nullptr;
    Listened = &utterances;
    CheckPointProc = [](std::string_view text) {
        if (text == "TRecognizerThread.Execute: #3")
            ++*Listened;
    };

    ASSERT_TRUE(engine.RecognizerStartRecognizing(driver, true));
    EXPECT_TRUE(WaitFor([&] { return !errors.isEmpty() && !engine.RecognizerIsRunning(); }))
        << utterances << " utterances";
    engine.RecognizerStopRecognizing(true);
    CheckPointProc = nullptr;
    EXPECT_EQ(utterances, 1);
    EXPECT_TRUE(errors.value(0).startsWith("A fatal error occured!\r\rHAPI message is: "))
        << errors.join('|').toStdString();
}

// A single pass that fails in the library shows the learner why and raises the same text in its caller.
TEST_F(EngineSoundTest, ASinglePassThatFailsRaisesTheLibrarysMessage)
{
    QStringList finals;
    QStringList errors;
    ASSERT_NO_FATAL_FAILURE(ListenForOneSentence(finals, &errors));
    // The library's texts are in code page 1252.
    const TReplacedEntries failing([](THapiEntryPoints& entries) {
        entries.hapiCoderResetSession = [](HapiCoder) { return int32_t(HapiFailed); };
        entries.hapiCurrentStatus = [](char* buffer) {
            std::strcpy(buffer, "Ger\xE4t fehlt");
            return int32_t(std::strlen(buffer));
        };
    });
    const QString expected = "A fatal error occured!\r\rHAPI message is: Ger\u00E4t fehlt";
    EXPECT_EQ(FailureOf([&] { engine.RecognizerStartRecognizing(driver, false); }).toStdString(),
              expected.toStdString());
    EXPECT_TRUE(WaitFor([&] { return errors.contains(expected); })) << errors.join('|').toStdString();
    EXPECT_FALSE(engine.RecognizerIsRunning());
}

// A calibration that fails in its thread tells the learner, and still ends for its caller.
TEST_F(EngineTest, AFailedCalibrationReachesTheLearner)
{
    TSoundServer server;
    TMicAudioDriver driver(22050, 16, 8.0f, true);
    QStringList errors;
    int measured = 0;
    TRecognitionEngine::TProcedures procedures;
    procedures.Error = [&](const QString& message) { errors << message; };
    procedures.Calibration = [&](float, float) { ++measured; };
    engine.InstallRecognizerProcs(procedures);
    const TReplacedEntries failing([](THapiEntryPoints& entries) {
        entries.hapiCoderCalibrateSpeech = [](HapiCoder, HapiCalibration*) { return int32_t(HapiFailed); };
    });
    bool done = false;

    engine.CalibrateSpeechLevel(driver, [&] { done = true; });
    ASSERT_TRUE(WaitFor([&] { return done; }));
    EXPECT_EQ(errors.size(), 1) << errors.join('|').toStdString();
    EXPECT_TRUE(errors.value(0).startsWith("HAPI error")) << errors.join('|').toStdString();
    EXPECT_EQ(measured, 0);
}

TEST(SpeechDataNames, UseTheModelFileOfItsOwnKindWithoutCompiledLists)
{
    std::vector<Column> columns;
    for (const char* name :
         {"CONFIG", "CONFIG_COMPILED", "TRI_LIST", "TRI_LIST_COMPILED", "TRI_MMF", "TRI_MMF_COMPILED"})
        columns.push_back(Column::Memo(name));
    columns.front().IsKey = true;
    TTableWriter table("HAPIDATA", columns);
    table.NamedRow({{"CONFIG", "hapi.cfg"},
                    {"TRI_LIST", "phones.lst"},
                    {"TRI_LIST_COMPILED", "PHONES.LST"},
                    {"TRI_MMF", "model.mmf"},
                    {"TRI_MMF_COMPILED", "MODEL.TAR"}});
    const TOpenCourse course(TContainerWriter().Add(table));
    TSpeechDataNames names;
    const TRecInitData data = names.ReadSpeechDataNames(Baggage());
    EXPECT_TRUE(data.NoCompiledLists);
    EXPECT_EQ(data.TriMmfName, "model.hmf");
    EXPECT_EQ(names.CompiledName("Model.HMF"), "MODEL.hmf");
    EXPECT_EQ(data.UserDictName, "");
}

TEST(VocaroJudgement, AcceptsACommandWhoseWeightedMeanReachesTheThresholdAmidLittleElse)
{
    using Words = std::vector<THeardCommandWord>;
    const struct
    {
        Words words;
        double strayMs;
        VocaroStatus status;
        float score;
    } cases[] = {
        {{{0.9f, 1, 300}, {0.8f, 1, 400}}, 0, VocaroStatus::CommandAccepted, 0.85f},
        {{{0.5f, 1, 300}}, 0, VocaroStatus::CommandAccepted, 0.5f},
        {{{0.49f, 1, 300}}, 0, VocaroStatus::CommandRejected, 0.49f},
        {{{0.9f, 1, 300}, {0.2f, 1, 300}}, 0, VocaroStatus::CommandAccepted, 0.55f},
        {{{0.0f, 1, 100}, {1.0f, 1, 300}, {0.65f, 1, 300}}, 0, VocaroStatus::CommandAccepted, 0.55f},
        // The weighted word counts double.
        {{{0.3f, 2, 300}, {0.8f, 1, 300}}, 0, VocaroStatus::CommandRejected, 1.4f / 3},
        {{{0.3f, 1, 300}, {0.8f, 2, 300}}, 0, VocaroStatus::CommandAccepted, 1.9f / 3},
        // A short command amid more speech that only the garbage model took.
        {{{0.97f, 1, 220}}, 710, VocaroStatus::CommandRejected, 0.97f},
        {{{0.9f, 1, 490}}, 490, VocaroStatus::CommandAccepted, 0.9f},
        {{}, 500, VocaroStatus::NoCommandWord, 0.0f},
    };
    for (const auto& [words, strayMs, status, score] : cases) {
        float judged = -1;
        EXPECT_EQ(TVocaro::JudgeCommand(words, strayMs, 0.5f, judged), status) << score << ' ' << strayMs;
        EXPECT_FLOAT_EQ(judged, score);
    }
}
