// Scores a folder of learner recordings with human ratings (ratings.tsv: file, sentence, phones, sentence
// accuracy, word accuracies) through the recogniser's networks and confidences, and correlates the two.
// Speakers whose number is even tune the scoring; the rows report the odd ones, which it never saw. A recording that
// the Player would show no score for, since its hearing took the voice commands' path and was not heard again as the
// sentence, its sound held one level throughout, or it heard nothing, is counted and left out of the correlations; the
// recordings taken for a command are counted by how the Player judges them.
// bench speech FOLDER [--all | --fitted] [--part=K/N] [--jobs=N] [--partials] [--commands] [--scoring=FILE]
// [--dump=FILE] [--again=FILE]
// --all measures every speaker, --fitted only the even ones, which settings are tuned on.
// --jobs (by default the environment's JOBS, else 1) shares the recordings out to that many processes; --dump then
// writes FILE.0 to FILE.N-1.
// --dump writes, a line a recording: file, speaker, sentence rating and score, then a cell a word: its rating, score,
// letters and its phones' evidence (HapiTraceEvidence), and last "stray MS PAUSE-MS PHONE-MS SPREAD-DB": how long the
// garbage's phones other than silence and its silences lasted, for bench/speech/fit-scoring, how long each of those
// phones lasted on average, and how far the level of the recording's sounding frames spread (SoundingLevelSpreadDb).
// --again writes, a line a recording heard again as the sentence alone, what tells a learner's saying from noise: the
// activator's own score, the words' best and mean scores, the garbage's share of the speech, the phones' goodness,
// how many were squeezed to their shortest, their lengths, then both hearings' paths and the evidence.
#include "bench/report/Report.h"
#include "speech/HeldSound.h"
#include "speech/Networks.h"
#include "support/common/Folders.h"
#include "support/speech/SpeechLibrary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Item
{
    std::string file, sentence, phones;
    double sentenceRating = 0;
    std::vector<double> wordRatings;
    int speaker = 0;
};

std::vector<Item> ReadRatings(const std::string& folder)
{
    std::vector<Item> items;
    std::ifstream file(folder + "/ratings.tsv");
    for (std::string line; std::getline(file, line);) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        if (cells.size() < 5)
            continue;
        Item item{cells[0], cells[1], cells[2], std::stod(cells[3]), {}, std::stoi(cells[0].substr(0, 5))};
        std::istringstream ratings(cells[4]);
        for (double rating; ratings >> rating;)
            item.wordRatings.push_back(rating);
        std::transform(item.sentence.begin(), item.sentence.end(), item.sentence.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        items.push_back(item);
    }
    return items;
}

// The sample course's voice commands, which the Player listens for beside the sentence while they are on: the
// English captions of its navigation bar after its activator. --commands splices them in.
std::vector<std::string> SampleCommands()
{
    std::vector<std::string> commands;
    std::ifstream file(SourcePath("sample/source/commands.txt").toStdString());
    for (std::string line; std::getline(file, line);) {
        const auto bar = line.find('|');
        if (line.empty() || line[0] == '#' || bar == std::string::npos)
            continue;
        std::string caption = line.substr(bar + 1, line.find('|', bar + 1) - bar - 1);
        std::string words;
        for (const char c : caption)
            words +=
                std::isalpha(static_cast<unsigned char>(c)) ? char(std::tolower(static_cast<unsigned char>(c))) : ' ';
        if (words.find_first_not_of(' ') != std::string::npos)
            commands.push_back(words);
    }
    return commands;
}

// The pause phone, however a network names it.
bool IsSilence(const std::string& phone)
{
    return phone.size() == 3 && std::tolower(phone[0]) == 's' && std::tolower(phone[1]) == 'i' &&
           std::tolower(phone[2]) == 'l';
}

// Whether the garbage model took at least as much speech, pauses aside, as the activator and the command's words:
// most of the saying was something other than a command. Not so where the activator was well said and nothing but
// the command's words followed it.
bool MostlyStraySpeech(const TRecognition& recognition)
{
    double strayMs = 0, commandMs = 0;
    for (const TScoredWord& word : recognition.path)
        if (word.word == "<gb>" && !IsSilence(word.phones.front()))
            strayMs += word.endMs - word.startMs;
    for (const TScoredWord& word : recognition.words)
        commandMs += word.endMs - word.startMs;
    const bool saidAsACommand =
        !recognition.words.empty() && recognition.words[0].ownScore >= 0.5f && recognition.strayMs <= 0;
    return strayMs > 0 && strayMs >= commandMs && !saidAsACommand;
}

// How long each of the garbage's phones of speech lasted on average, 0 without any: held this long, by
// TVocaro::HeldSoundMs, it was noise or a hum and no speech, which the Player does not hear again.
double StrayPhoneMs(const TRecognition& recognition)
{
    double strayMs = 0;
    int phones = 0;
    for (const TScoredWord& word : recognition.path)
        if (word.word == "<gb>" && !IsSilence(word.phones.front())) {
            strayMs += word.endMs - word.startMs;
            ++phones;
        }
    return phones > 0 ? strayMs / phones : 0;
}

// Whether one of the activator's phones held a single sound through most of it, as a hum that passed for it does.
bool ActivatorHeld(const TScoredWord& activator)
{
    double wordMs = 0, longestMs = 0;
    for (size_t p = 0; p < activator.phoneMs.size(); ++p) {
        if (p < activator.phones.size() && activator.phones[p] == "sp")
            continue;
        wordMs += activator.phoneMs[p];
        longestMs = std::max(longestMs, activator.phoneMs[p]);
    }
    return longestMs >= TVocaro::HeldSoundMs && longestMs >= wordMs * TVocaro::HeldPhoneShare;
}

// Whether speech that the garbage model took runs straight into the activator, with no pause between.
bool ActivatorFollowsSpeech(const TRecognition& recognition)
{
    const std::vector<TScoredWord>& path = recognition.path;
    const auto activator = std::ranges::find(path, "vocaro", &TScoredWord::word);
    auto before = activator;
    while (before != path.begin() && (--before)->word == "!NULL") {
    }
    return activator != path.end() && before != activator && before->word == "<gb>" &&
           !IsSilence(before->phones.front()) && activator->startMs - before->endMs < 5;
}

// How long speech that the garbage model took runs on from the command's last word, with no pause between.
double RunOnMs(const TRecognition& recognition)
{
    const std::vector<TScoredWord>& path = recognition.path;
    const auto last = std::find_if(path.rbegin(), path.rend(), [](const TScoredWord& word) {
        return word.word != "<gb>" && word.word != "!NULL" && word.word != "</s>";
    });
    double end = last != path.rend() ? last->endMs : 0, runOnMs = 0;
    for (auto after = last.base(); after != path.end(); ++after) {
        if (after->word == "!NULL")
            continue;
        if (after->word != "<gb>" || IsSilence(after->phones.front()) || after->startMs - end >= 5)
            break;
        runOnMs += after->endMs - after->startMs;
        end = after->endMs;
    }
    return runOnMs;
}

// How the Player judges what the commands' path took: the activator by its own sound, not held as one sound and not
// amid speech, then the mean of the command's words by their own sound, no more stray speech after the activator than
// the command's words took, and none that runs on from them for 300 ms or more.
enum class Judged
{
    ActivatorRejected,
    CommandRejected,
    Run
};

Judged JudgeCommand(const TRecognition& recognition)
{
    const std::vector<TScoredWord>& words = recognition.words;
    if (words.size() < 2 || words[0].word != "vocaro" || words[0].ownScore < 0.5f || ActivatorHeld(words[0]) ||
        ActivatorFollowsSpeech(recognition))
        return Judged::ActivatorRejected;
    double sum = 0, spokenMs = 0;
    for (size_t w = 1; w < words.size(); ++w) {
        sum += words[w].ownScore;
        spokenMs += words[w].endMs - words[w].startMs;
    }
    return sum / double(words.size() - 1) >= 0.5 && recognition.strayMs <= spokenMs && RunOnMs(recognition) < 300
               ? Judged::Run
               : Judged::CommandRejected;
}

double Correlation(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = double(x.size());
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        mx += x[i] / n;
        my += y[i] / n;
    }
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

// What a learner sees of the words that listeners found right (10) beside one they found wrong (3 or less) in the
// same recording, and of those wrong words: how many are shown red (below 50) and green (50 and more).
struct Shown
{
    int right = 0, rightRed = 0, wrong = 0, wrongGreen = 0;
};

void CountShown(const std::vector<double>& scores, const std::vector<double>& ratings, Shown& shown)
{
    if (std::none_of(ratings.begin(), ratings.end(), [](double rating) { return rating <= 3; }))
        return;
    for (size_t w = 0; w < ratings.size(); ++w) {
        if (ratings[w] >= 10) {
            ++shown.right;
            shown.rightRed += scores[w] < 0.5 ? 1 : 0;
        } else if (ratings[w] <= 3) {
            ++shown.wrong;
            shown.wrongGreen += scores[w] >= 0.5 ? 1 : 0;
        }
    }
}

// The recordings whose hearing took the commands' path, by how the Player judges them.
struct Commanded
{
    int taken = 0, activatorRejected = 0, commandRejected = 0, run = 0;
    // Of those whose activator was refused, the ones that were mostly other speech, heard again against the sentence
    // alone; and of those, the ones heard as it. And the ones whose other speech was one sound held, not heard again.
    int triedAgain = 0, heardAgain = 0, held = 0;

    void Count(Judged judged)
    {
        ++taken;
        activatorRejected += judged == Judged::ActivatorRejected ? 1 : 0;
        commandRejected += judged == Judged::CommandRejected ? 1 : 0;
        run += judged == Judged::Run ? 1 : 0;
    }
};

// Whose recordings are measured: by default the held-out speakers (odd numbers), which the scoring never saw.
enum class Speakers
{
    HeldOut,
    Fitted,
    All
};

const char* NameOf(Speakers speakers)
{
    return speakers == Speakers::All      ? "all"
           : speakers == Speakers::Fitted ? "the fitted (even)"
                                          : "the held-out (odd)";
}

int Report(int count, int failed, int heldLevel, const Commanded& commanded, Speakers speakers, double audioSeconds,
           const std::vector<double>& sentenceScores, const std::vector<double>& sentenceRatings,
           const std::vector<double>& wordScores, const std::vector<double>& wordRatings, const Shown& shown,
           double decodeSeconds)
{
    std::printf("%d recordings of %s speakers, %d not scored and left out of the correlations (%d of them holding one "
                "level), %.0f s of speech\n",
                count, NameOf(speakers), failed, heldLevel, audioSeconds);
    std::printf("taken for a command: %d (activator rejected %d, %d of them mostly other speech and heard again, %d "
                "of those as the sentence and scored, %d a sound held and not heard again; command rejected %d; would "
                "run %d)\n",
                commanded.taken, commanded.activatorRejected, commanded.triedAgain, commanded.heardAgain,
                commanded.held, commanded.commandRejected, commanded.run);
    std::printf("beside a word rated wrong: %d of %d words rated right shown red, %d of %d rated wrong shown green\n",
                shown.rightRed, shown.right, shown.wrongGreen, shown.wrong);
    ReportAtLeast("sentence correlation", Correlation(sentenceScores, sentenceRatings), 1, 0.56, "");
    ReportAtLeast("word correlation", Correlation(wordScores, wordRatings), 1, 0.33, "");
    ReportAtMost("decoding / real time", decodeSeconds, audioSeconds, 0.15);
    return BenchmarkExitCode();
}

// What --again writes of a recording heard again.
void TraceHeardAgain(std::ostream& out, const Item& item, const TRecognition& first, const TRecognition& again,
                     bool heard, double audioMs)
{
    static std::map<std::string, std::array<double, 4>> norms = [] {
        std::map<std::string, std::array<double, 4>> read;
        std::ifstream file(SourcePath("sample/speech/scoring.txt").toStdString());
        for (std::string line; std::getline(file, line);) {
            std::istringstream fields(line);
            std::string kind, phone;
            std::array<double, 4> n{};
            if (fields >> kind >> phone >> n[0] >> n[1] >> n[2] >> n[3] && kind == "phone")
                read[phone] = n;
        }
        return read;
    }();
    double best = 0, mean = 0, bestOwn = 0, meanOwn = 0, wordsMs = 0, strayMs = 0, pauseMs = 0;
    for (const TScoredWord& w : again.words) {
        best = std::max(best, double(w.score));
        bestOwn = std::max(bestOwn, double(w.ownScore));
        mean += w.score / double(again.words.size());
        meanOwn += w.ownScore / double(again.words.size());
        wordsMs += w.endMs - w.startMs;
    }
    for (const TScoredWord& w : again.path)
        if (w.word == "<gb>")
            (IsSilence(w.phones.front()) ? pauseMs : strayMs) += w.endMs - w.startMs;
    double goodness = 0, standard = 0, expectedMs = 0, lengthZ = 0, phones = 0, squeezed = 0;
    std::istringstream lines(again.evidence);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos || line.find('#') > tab)
            continue;
        std::istringstream cells(line.substr(tab + 1));
        for (std::string phone; cells >> phone;) {
            const auto a = phone.find(':'), b = phone.find(':', a + 1);
            const std::string name = phone.substr(0, a);
            const double g = std::atof(phone.c_str() + a + 1), ms = std::atof(phone.c_str() + b + 1);
            const auto n = norms.find(name);
            const double counted = g < 0 ? -std::log(1 - std::max(g, -30.0)) : g;
            goodness += g;
            squeezed += ms <= 30 ? 1 : 0;
            if (n != norms.end()) {
                standard += (counted - n->second[0]) / n->second[1];
                expectedMs += std::exp(n->second[2]);
                lengthZ += (std::log(std::max(ms, 1.0)) - n->second[2]) / n->second[3];
            }
            ++phones;
        }
    }
    phones = std::max(phones, 1.0);
    out << item.file << '\t' << item.speaker << '\t' << item.sentenceRating << "\theard " << heard << "\tactivator "
        << first.words[0].ownScore << "\tbest " << best << "\tmean " << mean << "\tbestOwn " << bestOwn << "\tmeanOwn "
        << meanOwn << "\tstrayShare " << strayMs / std::max(strayMs + wordsMs, 1.0) << "\tgoodness "
        << goodness / phones << "\tstandard " << standard / phones << "\tsqueezed " << squeezed / phones << "\tlengthZ "
        << lengthZ / phones << "\twordsMs " << wordsMs << "\texpectedMs " << expectedMs << "\tpauseMs " << pauseMs
        << "\taudioMs " << audioMs;
    std::string evidence = again.evidence;
    std::ranges::replace(evidence, '\n', '|');
    std::ranges::replace(evidence, '\t', '=');
    out << "\tfirst";
    for (const TScoredWord& w : first.path)
        out << ' ' << w.word << ':' << w.startMs << ':' << w.endMs << ':' << w.phones.front();
    out << "\tsecond";
    for (const TScoredWord& w : again.path)
        out << ' ' << w.word << ':' << w.startMs << ':' << w.endMs << ':' << w.phones.front();
    out << "\tevidence " << evidence << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    Speakers speakers = Speakers::HeldOut;
    bool partials = false, withCommands = false;
    std::vector<std::string> configuration;
    std::string dumpName, againName;
    int part = 0, parts = 1;
    int jobs = std::max(1, std::atoi(std::getenv("JOBS") ? std::getenv("JOBS") : "1"));
    // The options may come before the folder or after it.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--", 0) != 0)
            folder = argument;
        else if (argument == "--all")
            speakers = Speakers::All;
        else if (argument == "--fitted")
            speakers = Speakers::Fitted;
        else if (argument.rfind("--scoring=", 0) == 0)
            configuration.push_back("SCORING = " + argument.substr(10));
        else if (argument.rfind("--part=", 0) == 0)
            std::sscanf(argument.c_str() + 7, "%d/%d", &part, &parts);
        else if (argument.rfind("--jobs=", 0) == 0)
            jobs = std::max(1, std::atoi(argument.c_str() + 7));
        else if (argument == "--partials")
            partials = true;
        else if (argument == "--commands")
            withCommands = true;
        else if (argument.rfind("--dump=", 0) == 0)
            dumpName = argument.substr(7);
        else if (argument.rfind("--again=", 0) == 0)
            againName = argument.substr(8);
    }
    if (folder.empty()) {
        std::fprintf(stderr,
                     "usage: bench speech FOLDER [--all | --fitted] [--part=K/N] [--jobs=N] [--partials] [--commands] "
                     "[--scoring=FILE] [--dump=FILE] [--again=FILE]\n");
        return 2;
    }
    if (!std::ifstream(folder + "/ratings.tsv")) {
        std::fprintf(stderr, "bench speech: cannot read %s/ratings.tsv\n", folder.c_str());
        return 2;
    }
    // Each worker takes every jobs-th recording of this part and hands back what it measured through a file.
    std::vector<std::pair<pid_t, std::FILE*>> workers;
    std::FILE* handBack = nullptr;
    for (int job = 0; jobs > 1 && job < jobs && !handBack; ++job) {
        std::FILE* file = std::tmpfile();
        std::fflush(nullptr);
        const pid_t pid = file ? fork() : -1;
        if (pid < 0) {
            std::perror("bench speech");
            return 2;
        }
        if (pid == 0) {
            for (const auto& [sibling, siblingFile] : workers)
                std::fclose(siblingFile);
            workers.clear();
            handBack = file;
            part += parts * job;
            parts *= jobs;
            if (!dumpName.empty())
                dumpName += "." + std::to_string(job);
            if (!againName.empty())
                againName += "." + std::to_string(job);
        } else {
            workers.emplace_back(pid, file);
        }
    }
    std::vector<double> sentenceScores, sentenceRatings, wordScores, wordRatings;
    Shown shown;
    double audioSeconds = 0, decodeSeconds = 0;
    int failed = 0, count = 0, heldLevel = 0;
    Commanded commanded;
    if (!workers.empty()) {
        bool complete = true;
        for (const auto& [pid, file] : workers) {
            int status = 0;
            complete = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && complete;
            std::rewind(file);
            char kind = 0;
            for (double a = 0, b = 0; std::fscanf(file, " %c %lf %lf", &kind, &a, &b) == 3;) {
                if (kind == 'S') {
                    sentenceScores.push_back(a);
                    sentenceRatings.push_back(b);
                } else if (kind == 'W') {
                    wordScores.push_back(a);
                    wordRatings.push_back(b);
                } else if (kind == 'T') {
                    audioSeconds += a;
                    decodeSeconds += b;
                } else if (kind == 'C') {
                    count += int(a);
                    failed += int(b);
                } else if (kind == 'K') {
                    commanded.taken += int(a);
                    commanded.run += int(b);
                } else if (kind == 'J') {
                    commanded.activatorRejected += int(a);
                    commanded.commandRejected += int(b);
                } else if (kind == 'A') {
                    commanded.heardAgain += int(a);
                    commanded.triedAgain += int(b);
                } else if (kind == 'H') {
                    commanded.held += int(a);
                    heldLevel += int(b);
                } else if (kind == 'R') {
                    shown.right += int(a);
                    shown.rightRed += int(b);
                } else if (kind == 'G') {
                    shown.wrong += int(a);
                    shown.wrongGreen += int(b);
                }
            }
            std::fclose(file);
        }
        if (!complete) {
            std::fprintf(stderr, "bench speech: a worker failed\n");
            return 2;
        }
        return Report(count, failed, heldLevel, commanded, speakers, audioSeconds, sentenceScores, sentenceRatings,
                      wordScores, wordRatings, shown, decodeSeconds);
    }
    // A recording is one utterance, whatever its pauses: the learner's own level is not calibrated here.
    configuration.push_back("USESILDET = F");
    // A worker ends without unwinding, so it closes the library itself: the library's folder for temporary files goes
    // with it.
    auto opened = std::make_unique<TSpeechLibrary>(configuration);
    TSpeechLibrary& library = *opened;
    // The sample course's own pronunciations (its activator among them), the first of each word.
    std::ifstream own(SourcePath("sample/speech/words.txt").toStdString());
    std::set<std::string> pronounced;
    for (std::string line; std::getline(own, line);) {
        std::istringstream fields(line);
        std::string word, phones, phone;
        if (!(fields >> word) || word[0] == '#' || !pronounced.insert(word).second)
            continue;
        while (fields >> phone)
            phones += (phones.empty() ? "" : " ") + phone;
        library.SetPronunciation(word, phones);
    }
    std::vector<std::string> commands;
    for (const std::string& command : withCommands ? SampleCommands() : std::vector<std::string>{}) {
        // A command with a word that cannot be pronounced ("memorise") would fail the network.
        std::istringstream words(command);
        bool known = true;
        for (std::string word; words >> word;)
            known = known && library.EnsureWord(word) > 0;
        if (known)
            commands.push_back(command);
        else
            std::fprintf(stderr, "The command \"%s\" cannot be pronounced and is left out\n", command.c_str());
    }
    std::ofstream dump, againDump;
    if (!dumpName.empty())
        dump.open(dumpName);
    if (!againName.empty())
        againDump.open(againName);

    int index = 0;
    for (const Item& item : ReadRatings(folder)) {
        const bool fitted = item.speaker % 2 == 0;
        if ((speakers != Speakers::All && fitted != (speakers == Speakers::Fitted)) || index++ % parts != part)
            continue;
        const TRecording recording = LoadRecording(folder + "/" + item.file);
        // The ratings' transcriptions stand for the course's: each word says what the learner should say. Each
        // recording gets words of its own, so that what came before does not change its pronunciations.
        std::istringstream words(item.sentence), phones(item.phones);
        const std::string own = "#" + std::to_string(index);
        std::string word, transcription, sentence;
        std::vector<size_t> lengths;
        while (words >> word && std::getline(phones, transcription, '|')) {
            library.SetPronunciation(word + own, transcription);
            sentence += word + own + " ";
            lengths.push_back(word.size());
        }
        HapiNet network = 0;
        try {
            network = library.BuildNetwork({sentence}, commands.empty() ? "" : "vocaro", commands);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", item.file.c_str(), error.what());
            continue;
        }
        // The Player also asks for partial results, decoded live while the learner speaks; they leave the final
        // scores as they are (the recognition tests hold to that), so only --partials decodes them here.
        const auto started = std::chrono::steady_clock::now();
        TRecognition recognition = library.Recognise(network, recording, partials);
        decodeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        audioSeconds += double(recording.samples.size()) / recording.rate;
        hapiDeleteNetObject(network);
        ++count;
        // Unless the commands' path won: then no word of the sentence was heard.
        const auto heardTheSentence = [&] {
            return recognition.words.size() == item.wordRatings.size() &&
                   std::all_of(recognition.words.begin(), recognition.words.end(), [&](const TScoredWord& w) {
                       return w.word.size() > own.size() &&
                              w.word.compare(w.word.size() - own.size(), own.size(), own) == 0;
                   });
        };
        bool matched = heardTheSentence();
        // A sound that held one level throughout is no speech: where it took the sentence's path, the Player gives
        // it no words, and shows and stores nothing.
        const double levelSpread = SoundingLevelSpreadDb(recording.samples, recording.rate);
        const bool oneLevel = matched && HeldOneLevel(levelSpread);
        // What the commands' path took is heard, and none of it is the sentence's. Where the Player refuses an
        // activator and most of the saying was other speech, it hears the same sound again against the sentence
        // alone, and scores what that hears.
        if (!matched && !recognition.words.empty()) {
            const Judged judged = JudgeCommand(recognition);
            commanded.Count(judged);
            const bool mostlyStray = judged == Judged::ActivatorRejected && MostlyStraySpeech(recognition);
            const bool held = mostlyStray && StrayPhoneMs(recognition) >= TVocaro::HeldSoundMs;
            commanded.held += held ? 1 : 0;
            if (mostlyStray && !held) {
                // The Player builds that network with the one it listens on, before the learner speaks.
                const TRecognition first = recognition;
                const HapiNet alone = library.BuildNetwork({sentence});
                const auto again = std::chrono::steady_clock::now();
                recognition = library.Recognise(alone, recording, partials);
                decodeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count();
                hapiDeleteNetObject(alone);
                ++commanded.triedAgain;
                matched = heardTheSentence();
                commanded.heardAgain += matched ? 1 : 0;
                if (againDump.is_open())
                    TraceHeardAgain(againDump, item, first, recognition, heardTheSentence(),
                                    1000.0 * double(recording.samples.size()) / recording.rate);
            }
        }
        if (oneLevel) {
            matched = false;
            ++heldLevel;
        }
        failed += matched ? 0 : 1;
        double weighted = 0, length = 0;
        for (size_t w = 0; matched && w < lengths.size(); ++w) {
            weighted += recognition.words[w].score * double(lengths[w]);
            length += double(lengths[w]);
        }
        const double sentenceScore = length > 0 ? weighted / length : 0;
        // Of a saying that the commands' path took, the Player scores only what it heard again: the panel shows
        // nothing of the rest, nothing is stored, and the learner says the sentence again. So such a saying is
        // counted above and left out of the correlations, as one heard as nothing is.
        if (matched) {
            sentenceScores.push_back(sentenceScore);
            sentenceRatings.push_back(item.sentenceRating);
            std::vector<double> scores;
            for (size_t w = 0; w < item.wordRatings.size(); ++w)
                scores.push_back(recognition.words[w].score);
            wordScores.insert(wordScores.end(), scores.begin(), scores.end());
            wordRatings.insert(wordRatings.end(), item.wordRatings.begin(), item.wordRatings.end());
            CountShown(scores, item.wordRatings, shown);
        }
        if (dump.is_open()) {
            // Each word's rating, score, letters and the evidence of its phones, as the library traces it.
            // The rest is what the garbage and the pauses took: its phones other than silence are the garbage's
            // speech, which the library holds against the words (stray-exponent).
            std::vector<std::string> evidence;
            double strayMs = 0, pauseMs = 0;
            std::istringstream lines(recognition.evidence);
            for (std::string line; std::getline(lines, line);) {
                const auto tab = line.find('\t');
                if (tab == std::string::npos)
                    continue;
                if (line.find('#') < tab) {
                    evidence.push_back(line.substr(tab + 1));
                    continue;
                }
                std::istringstream phones(line.substr(tab + 1));
                for (std::string phone; phones >> phone;) {
                    // NAME:GOODNESS:MS:AGREEMENT:EDGE
                    const auto name = phone.find(':'), goodness = phone.find(':', name + 1);
                    const double ms = std::atof(phone.c_str() + goodness + 1);
                    (IsSilence(phone.substr(0, name)) ? pauseMs : strayMs) += ms;
                }
            }
            dump << item.file << '\t' << item.speaker << '\t' << item.sentenceRating << '\t' << sentenceScore;
            for (size_t w = 0; w < item.wordRatings.size(); ++w)
                dump << '\t' << item.wordRatings[w] << ' ' << (matched ? recognition.words[w].score : 0.0) << ' '
                     << (w < lengths.size() ? lengths[w] : 1)
                     << (matched && w < evidence.size() ? " " + evidence[w] : "");
            dump << "\tstray " << (matched ? strayMs : 0.0) << ' ' << (matched ? pauseMs : 0.0) << ' '
                 << StrayPhoneMs(recognition) << ' ' << levelSpread << '\n';
        }
    }
    if (handBack) {
        for (size_t i = 0; i < sentenceScores.size(); ++i)
            std::fprintf(handBack, "S %.9g %.9g\n", sentenceScores[i], sentenceRatings[i]);
        for (size_t i = 0; i < wordScores.size(); ++i)
            std::fprintf(handBack, "W %.9g %.9g\n", wordScores[i], wordRatings[i]);
        std::fprintf(handBack, "T %.9g %.9g\nC %d %d\nK %d %d\nJ %d %d\nA %d %d\nH %d %d\nR %d %d\nG %d %d\n",
                     audioSeconds, decodeSeconds, count, failed, commanded.taken, commanded.run,
                     commanded.activatorRejected, commanded.commandRejected, commanded.heardAgain, commanded.triedAgain,
                     commanded.held, heldLevel, shown.right, shown.rightRed, shown.wrong, shown.wrongGreen);
        const bool written = std::fflush(handBack) == 0 && !std::ferror(handBack);
        if (dump.is_open())
            dump.close();
        if (againDump.is_open())
            againDump.close();
        opened.reset();
        std::_Exit(written ? 0 : 1);
    }
    return Report(count, failed, heldLevel, commanded, speakers, audioSeconds, sentenceScores, sentenceRatings,
                  wordScores, wordRatings, shown, decodeSeconds);
}
