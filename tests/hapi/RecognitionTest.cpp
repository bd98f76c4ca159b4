// The speech library through its C interface, on recordings of native speakers, silence and noise.
#include "support/common/Folders.h"
#include "support/speech/SpeechData.h"
#include "support/speech/SpeechLibrary.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <functional>

#include <sys/resource.h>

using testing::Contains;
using testing::Each;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::Not;

namespace {

const std::string TestData = "/usr/share/pocketsphinx/test/data/";

struct TSpoken
{
    std::string file, sentence;
};

const TSpoken Librivox[] = {
    {"librivox/sense_and_sensibility_01_austen_64kb-0880.wav", "he was not an ill disposed young man"},
    {"librivox/sense_and_sensibility_01_austen_64kb-0890.wav",
     "unless to be rather cold hearted and rather selfish is to be ill disposed"},
    {"librivox/sense_and_sensibility_01_austen_64kb-0930.wav", "he might even have been made amiable himself"},
    {"goforward.raw", "go forward ten meters"},
};

const TSpoken Cards[] = {
    {"cards/001.wav", "ten of clubs"},
    {"cards/002.wav", "four queen of clubs"},
    {"cards/003.wav", "seven of clubs"},
    {"cards/004.wav", "five five"},
    {"cards/005.wav", "eight of spades four of clubs seven of hearts"},
};

std::vector<std::string> Words(const std::string& sentence)
{
    std::vector<std::string> words;
    std::istringstream in(sentence);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::string> Words(const std::vector<TScoredWord>& scored)
{
    std::vector<std::string> words;
    for (const auto& word : scored)
        words.push_back(word.word);
    return words;
}

std::string Scores(const std::vector<TScoredWord>& words)
{
    std::string text;
    for (const auto& word : words) {
        text += word.word + " " + std::to_string(int(std::lround(word.score * 100))) + " (";
        for (size_t p = 0; p < word.phones.size(); ++p)
            text += word.phones[p] + std::to_string(int(std::lround(word.phoneScores[p] * 100))) + "/" +
                    std::to_string(int(word.phoneMs[p])) + " ";
        text += ") ";
    }
    return text;
}

// Any card's sentence.
HapiNet CardNetwork(TSpeechLibrary& library)
{
    std::vector<std::string> sentences;
    for (const auto& card : Cards)
        sentences.push_back(card.sentence);
    return library.BuildNetwork(sentences);
}

// Three items said alone, beside the activator and the commands of a gap screen.
HapiNet ItemsAndCommandsNetwork(TSpeechLibrary& library)
{
    library.SetPronunciation("vocaro", "V OW K AE R OW");
    return library.BuildNetwork({"key", "bed", "lift"}, "vocaro",
                                {"next", "back", "home", "help", "solution", "check"});
}

// The native recording of "go forward ten meters", heard against a sentence with the scoring that a file gives.
TRecognition HearGoForward(const std::string& scoring, const std::string& sentence)
{
    TSpeechLibrary library({"SCORING = " + scoring});
    return library.Recognise(library.BuildNetwork({sentence}), LoadRecording(TestData + "goforward.raw"));
}

// Hears a saying after `lead` seconds of silence and after each of `count` - 1 longer ones, `step` seconds apart, and
// gives each recognition to `take`; what `take` makes of it is written in the table returned, " onset:shown" each.
template <typename Take>
std::string HearAtEachOnset(TSpeechLibrary& library, const HapiNet& network, const TRecording& saying, double lead,
                            double step, int count, Take take)
{
    std::string table;
    for (int onset = 0; onset < count; ++onset) {
        const auto recognition = library.Recognise(network, Join({Silence(lead + onset * step), saying, Silence(1.5)}));
        table += " " + std::to_string(onset) + ":" + take(recognition);
    }
    return table;
}

} // namespace

TEST(Recognition, ScoresNativeSpeechHighOnItsOwnSentenceOnly)
{
    TSpeechLibrary library;
    for (size_t i = 0; i < std::size(Librivox); ++i) {
        const TRecording recording = LoadRecording(TestData + Librivox[i].file);
        const auto own = library.Recognise(library.BuildNetwork({Librivox[i].sentence}), recording);
        ASSERT_EQ(own.finals, 1) << Librivox[i].file;
        EXPECT_THAT(Words(own.words), ElementsAreArray(Words(Librivox[i].sentence)));
        EXPECT_GE(TSpeechLibrary::SentenceScore(own.words), 0.8) << Librivox[i].file << ": " << Scores(own.words);

        const std::string& other = Librivox[(i + 1) % std::size(Librivox)].sentence;
        const auto wrong = library.Recognise(library.BuildNetwork({other}), recording);
        EXPECT_LT(TSpeechLibrary::SentenceScore(wrong.words), 0.5)
            << Librivox[i].file << " as \"" << other << "\": " << Scores(wrong.words);
    }
}

TEST(Recognition, PicksTheSpokenItemOfAList)
{
    TSpeechLibrary library;
    const HapiNet network = CardNetwork(library);
    for (const auto& card : Cards) {
        const auto recognition =
            library.Recognise(network, Join({Silence(0.5), LoadRecording(TestData + card.file), Silence(1.5)}), true);
        EXPECT_THAT(Words(recognition.words), ElementsAreArray(Words(card.sentence))) << card.file;
    }
}

// A muted or gated microphone, and the test microphone between two recordings, give digital silence. Where in its
// 10 ms frames the speech begins must not change what is heard.
TEST(Recognition, PicksTheSpokenItemWhereverItBeginsInDigitalSilence)
{
    TSpeechLibrary library;
    const HapiNet network = CardNetwork(library);
    const TRecording speech = LoadRecording(TestData + Cards[0].file);
    for (int offset = 0; offset < 20; ++offset) {
        const auto recognition =
            library.Recognise(network, Join({Silence(0.5 + offset * 0.001), speech, Silence(1.5)}));
        EXPECT_THAT(Words(recognition.words), ElementsAreArray(Words(Cards[0].sentence)))
            << "after " << offset << " ms more of silence";
    }
}

TEST(Recognition, GivesWordAndPhoneTimesAndScoresAndTheUtterance)
{
    TSpeechLibrary library;
    const TRecording speech = LoadRecording(TestData + Librivox[0].file);
    const TRecording recording = Join({Silence(1.0), speech, Silence(1.5)});
    const auto recognition = library.Recognise(library.BuildNetwork({Librivox[0].sentence}), recording, true);
    ASSERT_EQ(recognition.finals, 1);
    EXPECT_GT(recognition.partials, 0);
    EXPECT_EQ(recognition.partialText.substr(0, 6), "he was");
    double previousEnd = 0;
    for (const auto& word : recognition.words) {
        EXPECT_GE(word.startMs, previousEnd) << word.word;
        EXPECT_GT(word.endMs, word.startMs) << word.word;
        previousEnd = word.endMs;
        ASSERT_FALSE(word.phoneScores.empty());
        for (const float score : word.phoneScores) {
            EXPECT_GE(score, 0.0f);
            EXPECT_LE(score, 1.0f);
        }
    }
    // The utterance keeps a little of the silence around the speech, at the driver's rate.
    const double seconds = double(recognition.waveSamples) / 22050;
    const double spoken = double(speech.samples.size()) / 22050;
    EXPECT_GT(seconds, spoken - 0.3);
    EXPECT_LT(seconds, spoken + 1.0);
}

TEST(Recognition, FindsEachUtteranceByItsLevel)
{
    TSpeechLibrary library;
    const TRecording speech = LoadRecording(TestData + Cards[0].file);
    const auto recognition = library.Recognise(library.BuildNetwork({Cards[0].sentence}),
                                               Join({Silence(0.5), speech, Silence(1.5), speech, Silence(1.5)}));
    EXPECT_EQ(recognition.finals, 2);
    EXPECT_THAT(Words(recognition.words), ElementsAreArray(Words(Cards[0].sentence)));
    // The second time on the same network scores as the first did.
    EXPECT_GE(TSpeechLibrary::SentenceScore(recognition.words), 0.8) << Scores(recognition.words);
}

TEST(Recognition, ScoresAlikeWithAndWithoutPartialResults)
{
    TSpeechLibrary library;
    const HapiNet network = library.BuildNetwork({Cards[0].sentence});
    const TRecording recording = Join({Silence(0.5), LoadRecording(TestData + Cards[0].file), Silence(1.5)});
    const double alone = TSpeechLibrary::SentenceScore(library.Recognise(network, recording).words);
    EXPECT_GE(alone, 0.8);
    // Decoding live for the partial results once spoilt every later utterance's final scores.
    for (int pass = 1; pass <= 3; ++pass) {
        const auto live = library.Recognise(network, recording, true);
        EXPECT_GT(live.partials, 0);
        EXPECT_NEAR(TSpeechLibrary::SentenceScore(live.words), alone, 0.01) << "pass " << pass;
    }
}

// Each pass after the first over an utterance reads back the senone scores that the first left in a folder of its
// own, in the user's folder for running programs' files, else among the temporary files. Without one, each pass
// scores the acoustic model itself, and hears the same. The folder keeps no utterance's scores once it has been
// heard, comes back when a cleaner of old temporary files took it, is refused once it is open to others, and goes
// with the library. Where the disk has no room for an utterance's scores, the passes score the model themselves.
TEST(Recognition, HearsAlikeWithoutAFolderForTheSenoneScores)
{
    const TRecording recording = Join({Silence(0.5), LoadRecording(TestData + Librivox[0].file), Silence(1.5)});
    const auto hear = [&](const std::function<void(TSpeechLibrary&, HapiNet)>& afterwards, bool cramped = false) {
        TSpeechLibrary library;
        library.SetPronunciation("vocaro", "V OW K AE R OW");
        const HapiNet network = library.BuildNetwork({Librivox[0].sentence}, "vocaro", {"next", "back", "help"});
        rlimit room{};
        getrlimit(RLIMIT_FSIZE, &room);
        const rlimit small{64 << 10, room.rlim_max};
        const auto signal = std::signal(SIGXFSZ, SIG_IGN);
        if (cramped)
            setrlimit(RLIMIT_FSIZE, &small);
        const TRecognition heard = library.Recognise(network, recording, true);
        setrlimit(RLIMIT_FSIZE, &room);
        std::signal(SIGXFSZ, signal);
        afterwards(library, network);
        return heard;
    };
    const QByteArray savedTemporary = qgetenv("TMPDIR"), savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const TTempFolder temporary, runtime, shared;
    ASSERT_TRUE(QFile::setPermissions(shared.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                         QFile::ExeOther));
    qputenv("TMPDIR", temporary.Path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.Path().toUtf8());
    const TRecognition kept = hear([&](TSpeechLibrary& library, HapiNet network) {
        EXPECT_THAT(temporary.Names(), IsEmpty());
        ASSERT_EQ(runtime.Names().size(), 1);
        const QString folder = runtime.Names()[0];
        EXPECT_THAT(runtime.Names(folder), IsEmpty());
        ASSERT_TRUE(QDir(runtime.Path()).rmdir(folder));
        EXPECT_EQ(Words(library.Recognise(network, recording).words), Words(Librivox[0].sentence));
        EXPECT_THAT(runtime.Names(folder), IsEmpty());
        ASSERT_TRUE(QFile::setPermissions(runtime.Path(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                                    QFile::WriteOther | QFile::ExeOther));
        EXPECT_ANY_THROW(library.Recognise(network, recording));
    });
    EXPECT_THAT(runtime.Names(), IsEmpty());
    // A folder for running programs' files that others may enter is passed over.
    qputenv("XDG_RUNTIME_DIR", shared.Path().toUtf8());
    hear([&](TSpeechLibrary&, HapiNet) {
        EXPECT_THAT(shared.Names(), IsEmpty());
        EXPECT_EQ(temporary.Names().size(), 1);
    });
    EXPECT_THAT(temporary.Names(), IsEmpty());
    qputenv("XDG_RUNTIME_DIR", runtime.Path().toUtf8());
    const TRecognition cramped = hear([](TSpeechLibrary&, HapiNet) {}, true);
    EXPECT_THAT(runtime.Names(), IsEmpty());
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", temporary.Path("missing").toUtf8());
    const TRecognition scored = hear([](TSpeechLibrary&, HapiNet) {});
    savedTemporary.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", savedTemporary);
    savedRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", savedRuntime);

    ASSERT_EQ(kept.finals, 1);
    EXPECT_THAT(Words(kept.words), ElementsAreArray(Words(Librivox[0].sentence)));
    for (const TRecognition* other : {&scored, &cramped}) {
        ASSERT_EQ(Words(other->words), Words(kept.words));
        for (size_t w = 0; w < kept.words.size(); ++w) {
            EXPECT_EQ(other->words[w].score, kept.words[w].score) << kept.words[w].word;
            EXPECT_EQ(other->words[w].phoneScores, kept.words[w].phoneScores) << kept.words[w].word;
            EXPECT_EQ(other->words[w].phoneMs, kept.words[w].phoneMs) << kept.words[w].word;
        }
    }
}

// With FORCEOUT a saying too short for its sentence still gives the sentence: the words heard so far, and the rest
// unreached, at nothing.
TEST(Recognition, GivesTheWordsHeardSoFarOfASayingThatBreaksOffWithForceOut)
{
    TSpeechLibrary library({"FORCEOUT = T"});
    TRecording speech = LoadRecording(TestData + Librivox[1].file);
    speech.samples.resize(size_t(speech.rate) * 8 / 10);
    const auto recognition =
        library.Recognise(library.BuildNetwork({Librivox[1].sentence}), Join({Silence(0.5), speech, Silence(1.5)}));
    ASSERT_EQ(recognition.finals, 1);
    EXPECT_THAT(Words(recognition.words), ElementsAreArray(Words(Librivox[1].sentence)));
    EXPECT_GT(recognition.words.front().endMs, 0) << Scores(recognition.words);
    EXPECT_EQ(recognition.words.back().score, 0) << Scores(recognition.words);
    EXPECT_THAT(recognition.words.back().phoneMs, Each(0.0)) << Scores(recognition.words);
}

// The pass that decides what was heard lets go of the paths that fall far behind the best one (MAINBEAM). Where that
// lets go of every path that would have reached the network's end, as a beam of one nat does, the saying is heard
// again keeping every path: the same words, scores and phone times as without a beam.
TEST(Recognition, HearsASayingAlikeWhereTheBeamsLetGoOfEveryPathToTheEnd)
{
    const TRecording recording = Join({Silence(0.5), LoadRecording(TestData + Librivox[1].file), Silence(1.5)});
    const auto hear = [&](const std::string& beam) {
        TSpeechLibrary library({"MAINBEAM = " + beam});
        library.SetPronunciation("vocaro", "V OW K AE R OW");
        return library.Recognise(library.BuildNetwork({Librivox[1].sentence}, "vocaro", {"next", "back", "help"}),
                                 recording);
    };
    const TRecognition kept = hear("0"), narrow = hear("1");
    ASSERT_THAT(Words(kept.words), ElementsAreArray(Words(Librivox[1].sentence)));
    ASSERT_EQ(Words(narrow.words), Words(kept.words));
    for (size_t w = 0; w < kept.words.size(); ++w) {
        EXPECT_EQ(narrow.words[w].score, kept.words[w].score) << kept.words[w].word;
        EXPECT_EQ(narrow.words[w].phoneMs, kept.words[w].phoneMs) << kept.words[w].word;
    }
}

// A command is heard wherever it begins, one saying after another. The front end once kept its running noise
// estimate from one utterance to the next: this command, as said on a gap screen, scored otherwise after each other
// saying, and after 4 of these 20 lengths of silence it was heard as "vocaro back".
TEST(Recognition, HearsACommandWhereverItBeginsOneSayingAfterAnother)
{
    TSpeechLibrary library;
    TTempFolder folder;
    const HapiNet network = ItemsAndCommandsNetwork(library);
    const TRecording saying = LoadRecording(SpokenSentence("Vocaro, check", folder.Path()).toStdString());
    int shift = 0;
    HearAtEachOnset(library, network, saying, 0.3, 0.0437, 20, [&](const auto& heard) {
        EXPECT_THAT(Words(heard.words), ElementsAreArray({"vocaro", "check"})) << "shift " << shift++;
        return std::string();
    });
}

// What a learner says is heard from its own sound alone: what the decoder heard before, words, commands or noise,
// changes nothing of its words, scores or phone times.
TEST(Recognition, HearsASayingAlikeWhateverWasHeardBefore)
{
    TSpeechLibrary library;
    TTempFolder folder;
    const HapiNet network = ItemsAndCommandsNetwork(library);
    const auto spoken = [&](const char* text) {
        return Join({Silence(0.5), LoadRecording(SpokenSentence(text, folder.Path()).toStdString()), Silence(1.5)});
    };
    const auto heard = [&](const TRecording& recording) {
        const TRecognition recognition = library.Recognise(network, recording, true);
        std::string text;
        for (const auto& word : recognition.words) {
            text += word.word + " " + std::to_string(word.score) + " " + std::to_string(word.startMs) + " (";
            for (size_t p = 0; p < word.phones.size(); ++p)
                text += word.phones[p] + " " + std::to_string(word.phoneScores[p]) + " " +
                        std::to_string(word.phoneMs[p]) + ", ";
            text += ") ";
        }
        return text;
    };
    const TRecording check = spoken("Vocaro, check");
    const std::string first = heard(check);
    ASSERT_THAT(first, testing::StartsWith("vocaro ")) << "the test shows nothing";
    const struct
    {
        const char* name;
        TRecording before;
    } histories[] = {{"the same", check},
                     {"a word", spoken("lift")},
                     {"a command", spoken("Vocaro, next sentence")},
                     {"noise", Join({Silence(0.5), Noise(2.0, 3000), Silence(1.5)})}};
    for (const auto& [name, before] : histories) {
        static_cast<void>(heard(before));
        EXPECT_EQ(heard(check), first) << "after " << name;
    }
}

// A saying that the voice commands' path took may be heard again from the same sound against the sentence alone, and
// the free phones and senone scores of the first hearing serve the second: it hears what a fresh library hears, word
// for word, score for score and phone time for phone time.
TEST(Recognition, HearsTheSameSoundAgainstAnotherNetworkAsAFreshLibraryDoes)
{
    const TRecording recording = Join({Silence(0.5), LoadRecording(TestData + Librivox[2].file), Silence(1.5)});
    TSpeechLibrary fresh;
    const TRecognition expected = fresh.Recognise(fresh.BuildNetwork({Librivox[2].sentence}), recording);
    TSpeechLibrary library;
    library.SetPronunciation("vocaro", "V OW K AE R OW");
    const TRecognition first =
        library.Recognise(library.BuildNetwork({Librivox[3].sentence}, "vocaro", {"next", "back", "help"}), recording);
    ASSERT_NE(Words(first.words), Words(expected.words)) << "the first hearing shows nothing";
    const TRecognition again = library.Recognise(library.BuildNetwork({Librivox[2].sentence}), recording);
    ASSERT_THAT(Words(expected.words), ElementsAreArray(Words(Librivox[2].sentence)));
    ASSERT_EQ(Words(again.words), Words(expected.words));
    for (size_t w = 0; w < expected.words.size(); ++w) {
        EXPECT_EQ(again.words[w].score, expected.words[w].score) << expected.words[w].word;
        EXPECT_EQ(again.words[w].ownScore, expected.words[w].ownScore) << expected.words[w].word;
        EXPECT_EQ(again.words[w].phoneScores, expected.words[w].phoneScores) << expected.words[w].word;
        EXPECT_EQ(again.words[w].phoneMs, expected.words[w].phoneMs) << expected.words[w].word;
    }
    EXPECT_EQ(again.evidence, expected.evidence);
}

// The lattices that the Player builds hold chains of empty nodes and lattices within lattices. However deep the
// words lie, the same sentence is decoded to the same words, times and scores.
TEST(Recognition, DecodesASentenceAlikeThroughEmptyNodesAndNestedLattices)
{
    TSpeechLibrary library;
    const HapiDict dictionary = library.Dictionary();
    const auto node = [&](HapiLat lattice, const std::string& word) {
        return hapiLatAddNode(lattice, word.empty() ? int(HapiNullWord) : library.EnsureWord(word), 0);
    };
    const auto chain = [](HapiLat lattice, std::initializer_list<int> nodes) {
        for (auto at = nodes.begin(); at + 1 < nodes.end(); ++at)
            hapiLatAddArc(lattice, at[0], at[1]);
    };
    // A word between empty nodes, in a lattice of its own.
    const auto wrapped = [&](const std::string& name, const std::function<int(HapiLat)>& inner) {
        HapiLat lattice = hapiCreateLatObject(dictionary, name.c_str());
        hapiLatModify(lattice);
        const int start = node(lattice, ""), end = node(lattice, "");
        chain(lattice, {start, node(lattice, ""), inner(lattice), end});
        EXPECT_GE(hapiLatFinalise(lattice, start, end), 0) << HapiStatus();
        return lattice;
    };

    HapiLat flat = hapiCreateLatObject(dictionary, "Flat");
    hapiLatModify(flat);
    const int flatStart = node(flat, "<s>"), flatEnd = node(flat, "</s>");
    const int flatOf = node(flat, "of");
    chain(flat, {flatStart, node(flat, "ten"), flatOf, node(flat, "clubs"), flatEnd});
    chain(flat, {flatOf, node(flat, "hearts"), flatEnd});
    ASSERT_GE(hapiLatFinalise(flat, flatStart, flatEnd), 0) << HapiStatus();

    HapiLat ten = wrapped("Ten", [&](HapiLat lattice) { return node(lattice, "ten"); });
    HapiLat deeper = wrapped("Deeper", [&](HapiLat lattice) { return hapiLatAddSublatNode(lattice, ten); });
    // The suits are alternatives behind one empty node, each in a lattice of its own, as voice commands are.
    HapiLat clubs = wrapped("Clubs", [&](HapiLat lattice) { return node(lattice, "clubs"); });
    HapiLat hearts = wrapped("Hearts", [&](HapiLat lattice) { return node(lattice, "hearts"); });
    HapiLat padded = hapiCreateLatObject(dictionary, "Padded");
    hapiLatModify(padded);
    const int start = node(padded, "<s>"), end = node(padded, "</s>"), of = node(padded, "of");
    const int suits = node(padded, ""), suited = node(padded, ""), opening = node(padded, "");
    chain(padded, {start, opening, node(padded, ""), hapiLatAddSublatNode(padded, deeper), node(padded, ""), of, suits,
                   hapiLatAddSublatNode(padded, clubs), suited, node(padded, ""), end});
    // The same lattice a second time beside the first, as garbage stands before both a sentence and the commands.
    chain(padded, {opening, hapiLatAddSublatNode(padded, ten), of});
    chain(padded, {suits, hapiLatAddSublatNode(padded, hearts), suited});
    // And a ring of empty nodes that leads nowhere.
    const int ring = node(padded, "");
    chain(padded, {of, ring, node(padded, ""), ring});
    ASSERT_GE(hapiLatFinalise(padded, start, end), 0) << HapiStatus();

    const TRecording recording = Join({Silence(0.5), LoadRecording(TestData + Cards[0].file), Silence(1.5)});
    const auto decode = [&](HapiLat lattice) {
        const HapiNet network = hapiBuildNetObject(HapiObjectKind, library.Model(), dictionary, lattice);
        EXPECT_NE(network, nullptr) << HapiStatus();
        const TRecognition recognition = library.Recognise(network, recording);
        hapiDeleteNetObject(network);
        return recognition;
    };
    // The decoder's acoustic scores of an utterance depend a little on the one before it: both follow the same.
    decode(flat);
    const TRecognition expected = decode(flat), heard = decode(padded);
    EXPECT_THAT(Words(heard.words), ElementsAreArray(Words(Cards[0].sentence)));
    EXPECT_EQ(Scores(heard.words), Scores(expected.words));
    EXPECT_EQ(heard.evidence, expected.evidence);
}

// Alternatives that begin with the same word share its first phones in the search, and part from each other where
// they lead on differently; the word heard is still one word, in the final result as in the partial ones.
TEST(Recognition, HearsAWordThatBeginsTwoAlternativesOnce)
{
    TSpeechLibrary library;
    const TRecording recording = Join({Silence(0.5), LoadRecording(TestData + Cards[0].file), Silence(1.5)});
    const HapiNet alone = library.BuildNetwork({Cards[0].sentence});
    const HapiNet both = library.BuildNetwork({"ten", Cards[0].sentence});
    library.Recognise(alone, recording);
    const TRecognition expected = library.Recognise(alone, recording, true);
    const TRecognition heard = library.Recognise(both, recording, true);
    EXPECT_THAT(Words(heard.words), ElementsAreArray(Words(Cards[0].sentence)));
    EXPECT_EQ(Scores(heard.words), Scores(expected.words));
    EXPECT_THAT(Words(heard.partialText), testing::IsSubsetOf(Words(Cards[0].sentence))) << heard.partialText;
}

TEST(Recognition, HearsNothingInSilenceOrQuietNoise)
{
    TSpeechLibrary library;
    const HapiNet network = library.BuildNetwork({Cards[4].sentence});
    for (const TRecording& recording : {Silence(3.0), Noise(3.0, 20)})
        EXPECT_EQ(library.Recognise(network, recording).finals, 0);
}

// Beyond the goodness knee a phone's deficit counts by its logarithm: the phones of a sentence read as another, far
// off, weigh less, and every word scores higher than without the knee; what is heard stays the same.
TEST(Recognition, CountsFarOffPhonesByTheirLogarithmBeyondTheKnee)
{
    const std::string curve = "word-slope 0.125\nphone-slope 0.125\nphone-floor -1000\nphone-ceiling 1000\n";
    TSpeechLibrary::ServeText("plain.scoring", curve);
    TSpeechLibrary::ServeText("knee.scoring", curve + "goodness-knee 3\n");
    const TRecognition plain = HearGoForward("plain.scoring", "ten of clubs"),
                       knee = HearGoForward("knee.scoring", "ten of clubs");
    ASSERT_THAT(Words(knee.words), ElementsAreArray(Words(plain.words)));
    ASSERT_THAT(Words(knee.words), ElementsAreArray(Words("ten of clubs")));
    for (size_t w = 0; w < knee.words.size(); ++w) {
        EXPECT_EQ(knee.words[w].phoneMs, plain.words[w].phoneMs) << knee.words[w].word;
        EXPECT_GT(knee.words[w].score, plain.words[w].score) << Scores(plain.words) << "| " << Scores(knee.words);
    }
}

// A word heard without others has no utterance to be drawn towards: it is drawn as far towards alone-utterance, and
// the words of a sentence keep being drawn towards theirs.
TEST(Recognition, DrawsAWordHeardAloneTowardsTheAloneUtterance)
{
    const std::string curve = "word-slope 0.125\nphone-floor -1000\nphone-ceiling 1000\nutterance-weight 0.5\n";
    TSpeechLibrary::ServeText("own.scoring", curve);
    TSpeechLibrary::ServeText("high.scoring", curve + "alone-utterance 100\n");
    TSpeechLibrary::ServeText("low.scoring", curve + "alone-utterance -100\n");
    TTempFolder folder;
    const TRecording word =
        Join({Silence(0.5), LoadRecording(SpokenSentence("key", folder.Path()).toStdString()), Silence(1.5)});
    const TRecording sentence = LoadRecording(TestData + "goforward.raw");
    struct Heard
    {
        TRecognition word, sentence;
    };
    const auto hear = [&](const std::string& scoring) {
        TSpeechLibrary library({"SCORING = " + scoring});
        return Heard{library.Recognise(library.BuildNetwork({"key", "bed", "lift"}), word),
                     library.Recognise(library.BuildNetwork({"go forward ten meters"}), sentence)};
    };
    const Heard own = hear("own.scoring"), high = hear("high.scoring"), low = hear("low.scoring");
    for (const Heard* heard : {&own, &high, &low}) {
        ASSERT_THAT(Words(heard->word.words), ElementsAreArray({"key"}));
        ASSERT_THAT(Words(heard->sentence.words), ElementsAreArray(Words("go forward ten meters")));
    }
    EXPECT_GT(high.word.words[0].score, 0.99f) << Scores(own.word.words);
    EXPECT_THAT(own.word.words[0].score, testing::AllOf(testing::Gt(0.1f), testing::Lt(0.95f)));
    EXPECT_LT(low.word.words[0].score, 0.05f) << Scores(own.word.words);
    for (size_t w = 0; w < own.sentence.words.size(); ++w) {
        EXPECT_EQ(high.sentence.words[w].score, own.sentence.words[w].score) << own.sentence.words[w].word;
        EXPECT_EQ(low.sentence.words[w].score, own.sentence.words[w].score) << own.sentence.words[w].word;
    }
}

// With utterance-phones C, a word of n phones is drawn by C / (C + n) towards the mean evidence of its utterance's
// words, each weighing by its phones: "go" of two phones further than "forward" of six. Each word's own evidence is
// read back from its score without drawing, through the curve's inverse.
TEST(Recognition, DrawsEachWordTowardsItsUtteranceByItsPhones)
{
    const std::string curve = "word-slope 0.125\nword-offset 0\nphone-floor -1000\nphone-ceiling 1000\n";
    TSpeechLibrary::ServeText("own.scoring", curve);
    TSpeechLibrary::ServeText("drawn.scoring", curve + "utterance-weight 0.9\nutterance-phones 4\n");
    const TRecognition own = HearGoForward("own.scoring", "go forward ten meters"),
                       drawn = HearGoForward("drawn.scoring", "go forward ten meters");
    ASSERT_THAT(Words(own.words), ElementsAreArray(Words("go forward ten meters")));
    ASSERT_THAT(Words(drawn.words), ElementsAreArray(Words(own.words)));
    std::vector<double> evidence;
    double sum = 0, phones = 0;
    for (const TScoredWord& word : own.words) {
        evidence.push_back(std::log(word.score / (1 - word.score)) / 0.125);
        sum += evidence.back() * double(word.phones.size());
        phones += double(word.phones.size());
    }
    const double utterance = sum / phones;
    for (size_t w = 0; w < own.words.size(); ++w) {
        const double weight = 4 / (4 + double(own.words[w].phones.size()));
        const double expected = 1 / (1 + std::exp(-0.125 * ((1 - weight) * evidence[w] + weight * utterance)));
        EXPECT_NEAR(drawn.words[w].score, expected, 1e-4) << own.words[w].word << ": " << Scores(own.words);
    }
}

TEST(Recognition, ScoresLoudNoiseAsNothing)
{
    TSpeechLibrary library;
    const auto recognition = library.Recognise(library.BuildNetwork({Cards[4].sentence}),
                                               Join({Silence(0.5), Noise(2.0, 3000), Silence(1.5)}));
    EXPECT_LE(recognition.finals, 1);
    EXPECT_LT(TSpeechLibrary::SentenceScore(recognition.words), 0.2) << Scores(recognition.words);
}

namespace {

// A word said alone in one of the voices, and how far apart its scores may lie. Each is a test of its own: the six
// together decode 96 sayings, more than one test gets through in its time on a busy machine.
struct TWordAlone
{
    const char* word;
    const char* voice;
    float spread;
};

void PrintTo(const TWordAlone& said, std::ostream* out)
{
    *out << said.word << " in " << said.voice;
}

using WordAlone = testing::TestWithParam<TWordAlone>;

} // namespace

// A learner who says a word twice the same way gets nearly the same score, wherever in the frames the word begins.
// Where a phone meets silence its bound there is a guess (a stop's closure is silence too, and a final stop fades
// into it), so its length is too, and in a word of two or four phones that guess once decided the score: this "key"
// scored from 0 to 100 a millisecond apart by its "k" after silence, and this "lift" from 73 to 100 by its final "t".
// Free phones before a word could take its first phones: this "bed" then scored 62 instead of 99, and this "lift" of
// the m3 voice was heard as "bed" squeezed in after them. What is left of the spread is the lengths within the word,
// which are the speaker's.
TEST_P(WordAlone, IsScoredAlikeWhereverItBegins)
{
    const auto& [word, voice, spread] = GetParam();
    TSpeechLibrary library;
    const HapiNet network = library.BuildNetwork({"key", "bed", "lift"});
    TTempFolder folder;
    const TRecording speech = LoadRecording(SpokenSentence(word, folder.Path(), voice).toStdString());
    std::vector<float> scores;
    int onset = 0;
    const std::string table = HearAtEachOnset(library, network, speech, 0.5, 0.00123, 16, [&](const auto& heard) {
        EXPECT_THAT(Words(heard.words), ElementsAreArray({std::string(word)})) << "onset " << onset++;
        if (heard.words.size() != 1)
            return std::string("-");
        scores.push_back(heard.words[0].score);
        return std::to_string(int(std::lround(scores.back() * 100)));
    });
    ASSERT_FALSE(scores.empty());
    const auto [low, high] = std::minmax_element(scores.begin(), scores.end());
    EXPECT_LE(*high - *low, spread) << "by the millisecond:" << table;
}

INSTANTIATE_TEST_SUITE_P(Recognition, WordAlone,
                         testing::Values(TWordAlone{"key", "en-us+f2", 0.1f}, TWordAlone{"key", "en-us+m3", 0.1f},
                                         TWordAlone{"bed", "en-us+f2", 0.1f}, TWordAlone{"bed", "en-us+m3", 0.1f},
                                         TWordAlone{"lift", "en-us+f2", 0.15f}, TWordAlone{"lift", "en-us+m3", 0.15f}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.word) + "_" + info.param.voice;
                             std::ranges::replace_if(
                                 name, [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// A learner who is to say one word and says another must not be told it was good. Garbage takes most of such a
// saying, and the expected word's phones are fitted into the little left, which they may explain well enough:
// "banana" said for "key" was heard as a "key" of 70 ms after 660 ms of garbage. The sample's scoring holds the
// garbage's share of the speech against the word (stray-exponent), and the word said as expected keeps its score.
TEST(Recognition, ScoresAnotherWordSaidInPlaceOfAWordAloneLow)
{
    const struct
    {
        const char* expected;
        const char* said;
    } cases[] = {{"key", "banana"}, {"bed", "towel"}};
    QFile file(SourcePath("sample/speech/scoring.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string sample = file.readAll().toStdString();
    ASSERT_NE(sample.find("\nstray-exponent "), std::string::npos);
    TSpeechLibrary library;
    TTempFolder folder;
    for (const auto& [expected, said] : cases) {
        const HapiNet network = library.BuildNetwork({expected});
        for (const QString& voice : QStringList{"en-us+f2", "en-us+m3"}) {
            const auto hear = [&](const char* text) {
                const TRecording recording =
                    Join({Silence(0.5), LoadRecording(SpokenSentence(text, folder.Path(), voice).toStdString()),
                          Silence(1.5)});
                return library.Recognise(network, recording).words;
            };
            const std::string label = std::string(expected) + " " + voice.toStdString();
            const std::vector<TScoredWord> right = hear(expected), wrong = hear(said);
            ASSERT_THAT(Words(right), ElementsAreArray({expected})) << label;
            EXPECT_GE(right[0].score, 0.8f) << label << ": " << Scores(right);
            ASSERT_THAT(Words(wrong), ElementsAreArray({expected})) << label << " said as " << said;
            EXPECT_LT(wrong[0].score, 0.5f) << label << " said as " << said << ": " << Scores(wrong);
        }
    }
}

namespace {

// The sample course's pronunciations of a word that the acoustic model's dictionary lacks, as one transcription.
std::string SampleTranscription(const QString& word)
{
    QStringList alternatives;
    for (const QString& line : SampleWords())
        if (line.startsWith(word + ' '))
            alternatives << line.mid(word.size() + 1);
    return alternatives.join(" / ").toStdString();
}

// A saying, whether it holds the activator, and at how many onsets half a millisecond apart it is heard.
struct TActivatorCase
{
    const char* said;
    bool activator;
    int onsets;
};

void PrintTo(const TActivatorCase& saying, std::ostream* out)
{
    *out << '"' << saying.said << '"';
}

using Activator = testing::TestWithParam<TActivatorCase>;

} // namespace

// Whether the activator was said is asked of whatever few phones came first. Drawn towards the utterance, as a
// sentence's words are, it took from the command how well that was said: this "Hello, towel" was heard as the
// activator and "towel" at 19 of 20 onsets half a millisecond apart, and scored the activator from 0.32 to 0.62, 0.5
// or more at 2 of them, where the Player ran "towel". By its own sound the activator that was not said scores low
// wherever the saying begins, and said, high.
TEST_P(Activator, IsScoredByItsOwnSound)
{
    const auto& [said, activator, onsets] = GetParam();
    TSpeechLibrary library;
    TTempFolder folder;
    library.SetPronunciation("vocaro", SampleTranscription("vocaro"));
    const HapiNet network = library.BuildNetwork({}, "vocaro", {"key", "towel", "breakfast", "next", "at the hotel"});
    const TRecording saying = LoadRecording(SpokenSentence(said, folder.Path()).toStdString());
    int heard = 0;
    int high = 0;
    const std::string table = HearAtEachOnset(library, network, saying, 0.27, 0.0005, onsets, [&](const auto& got) {
        const std::vector<TScoredWord>& words = got.words;
        if (words.size() < 2 || words[0].word != "vocaro")
            return std::string("-");
        ++heard;
        high += words[0].ownScore >= 0.5f ? 1 : 0;
        return std::to_string(int(std::lround(words[0].ownScore * 100)));
    });
    std::printf("%s: the activator by the half millisecond:%s\n", said, table.c_str());
    if (activator) {
        EXPECT_EQ(high, onsets) << said << " by the half millisecond:" << table;
    } else {
        EXPECT_GT(heard, 0) << said << " is no longer heard as the activator: the test shows nothing";
        EXPECT_EQ(high, 0) << said << " by the half millisecond:" << table;
    }
}

INSTANTIATE_TEST_SUITE_P(Recognition, Activator,
                         testing::Values(TActivatorCase{"Hello, towel", false, 20},
                                         TActivatorCase{"Vocaro, key", true, 4},
                                         TActivatorCase{"Vocaro, next", true, 4}),
                         [](const auto& info) {
                             std::string name = info.param.said;
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

// A word heard alone beside free phones is heard again with them charged, and charged they no longer take a stray
// word: its sound must then go to words, and the activator with a command takes more of it than any one word. So the
// second hearing stands only when it is again one word; without that, this "soap" was heard as "vocaro back".
TEST(Recognition, HearsAStrayWordSaidAloneAsNoCommand)
{
    TSpeechLibrary library;
    TTempFolder folder;
    const HapiNet network = ItemsAndCommandsNetwork(library);
    const TRecording saying = LoadRecording(SpokenSentence("soap", folder.Path()).toStdString());
    int shift = 0;
    HearAtEachOnset(library, network, saying, 0.5, 0.0437, 3, [&](const auto& heard) {
        EXPECT_THAT(Words(heard.words), Not(Contains("vocaro"))) << "shift " << shift++;
        return std::string();
    });
}

// Commands that begin with the same phone share it in the search: the phone after it tells which command was
// heard, and the shared phone is reported as that word's own first phone.
TEST(Recognition, HearsEachOfTheCommandsThatBeginAlike)
{
    TSpeechLibrary library;
    TTempFolder folder;
    library.SetPronunciation("vocaro", "V OW K AE R OW");
    const HapiNet network = library.BuildNetwork({"key", "bed", "lift"}, "vocaro", {"next", "nine", "help", "home"});
    const struct
    {
        const char* said;
        const char* command;
        std::vector<std::string> phones;
    } cases[] = {{"Vocaro, next", "next", {"N", "EH", "K", "S", "T"}},
                 {"Vocaro, nine", "nine", {"N", "AY", "N"}},
                 {"Vocaro, help", "help", {"HH", "EH", "L", "P"}}};
    for (const auto& [said, command, phones] : cases) {
        const TRecording recording =
            Join({Silence(0.5), LoadRecording(SpokenSentence(said, folder.Path()).toStdString()), Silence(1.5)});
        const TRecognition recognition = library.Recognise(network, recording, true);
        EXPECT_THAT(Words(recognition.words), ElementsAreArray({"vocaro", command})) << said;
        if (recognition.words.size() != 2)
            continue;
        const TScoredWord& heard = recognition.words[1];
        EXPECT_EQ(heard.phones, phones) << said;
        EXPECT_GE(heard.startMs, recognition.words[0].endMs) << said;
        EXPECT_GT(heard.phoneMs[0], 0) << said;
    }
}

// Leaving the commands' path costs more the longer the sentence beside it, and the search charges that on the
// activator's first phone. A command said clearly is heard beside a sentence of any length, by the search with its
// beam as by one that keeps every path. Beside a sentence of some 30 phones or more, that charge alone is more than
// the beam, and the command is heard because no path with the beam reaches the end: then every path is kept.
TEST(Recognition, HearsACommandSaidClearlyBesideASentenceOfAnyLength)
{
    TTempFolder folder;
    const TRecording saying =
        Join({Silence(0.5), LoadRecording(SpokenSentence("Vocaro, next", folder.Path()).toStdString()), Silence(1.5)});
    for (const char* sentence : {"ten of clubs", Librivox[0].sentence.c_str(), Librivox[1].sentence.c_str()}) {
        for (const char* beam : {"300", "0"}) {
            TSpeechLibrary library({std::string("MAINBEAM = ") + beam});
            library.SetPronunciation("vocaro", "V OW K AE R OW");
            const TRecognition heard =
                library.Recognise(library.BuildNetwork({sentence}, "vocaro", {"next", "back", "help"}), saying);
            EXPECT_THAT(Words(heard.words), ElementsAreArray({"vocaro", "next"}))
                << "beside \"" << sentence << "\", beam " << beam;
        }
    }
}

namespace {

// At how many onsets "computer, next" beside "up", "test" and "help" runs a command as the Player runs one
// (TVocaro::JudgeCommand): scoring at least 0.5 by its own sound, with no more stray speech after the activator than
// the command took. Each scoring is a test of its own: the two together take long under the sanitizers.
int CommandsRunForNext(const std::vector<std::string>& configuration)
{
    TTempFolder folder;
    const TRecording saying = LoadRecording(SpokenSentence("computer, next", folder.Path()).toStdString());
    TSpeechLibrary library(configuration);
    const HapiNet network = library.BuildNetwork({}, "computer", {"up", "test", "help"});
    int run = 0;
    for (int onset = 0; onset < 8; ++onset) {
        const TRecognition heard =
            library.Recognise(network, Join({Silence(0.5 + onset * 0.00125), saying, Silence(1.5)}), true);
        const std::vector<std::string> words = Words(heard.words);
        if (words.size() == 2 && words[0] == "computer") {
            const TScoredWord& command = heard.words[1];
            run += command.ownScore >= 0.5f && heard.strayMs <= command.endMs - command.startMs ? 1 : 0;
        }
    }
    return run;
}

} // namespace

// A phrase that is no command fits the nearest of the few commands that a network offers. Heard from the 8 best
// Gaussians of each codebook, as sentences are, this "next" beside "up", "test" and "help" was heard as "help" at 4 of
// 8 onsets with no more stray speech beside it than it took, so that the Player would run it: "h" and "l" held for the
// least time a phone lasts and "e" and "p" taking "next" for the rest, "help" scored 0.90 to 0.94. The sample's
// scoring hears the commands' words from 2, as the Player always heard them, which hear "up" beside far more.
TEST(Recognition, RunsACommandForAPhraseOfOtherWordsFrom8Gaussians)
{
    QFile sample(SourcePath("sample/speech/scoring.txt"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const std::string scoring = sample.readAll().toStdString();
    ASSERT_NE(scoring.find("\nspliced-gaussians 2\n"), std::string::npos);
    TSpeechLibrary::ServeText("eight.scoring", scoring + "spliced-gaussians 8\n");
    EXPECT_GT(CommandsRunForNext({"SCORING = eight.scoring"}), 0)
        << "8 run no command either: the test of 2 shows nothing";
}

TEST(Recognition, HearsNoCommandThatAPhraseOfOtherWordsPassesForFrom8Gaussians)
{
    EXPECT_EQ(CommandsRunForNext({}), 0);
}
