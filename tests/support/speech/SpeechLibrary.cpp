#include "support/speech/SpeechLibrary.h"

#include "speech/Networks.h"

#include "support/common/Folders.h"
#include "support/common/Process.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>

namespace {

std::mutex servedLock;
std::map<std::string, std::string> served;

struct Stream
{
    std::string bytes;
    size_t at = 0;
};

intptr_t ServeFile(intptr_t stream, int32_t action, intptr_t arg1, intptr_t arg2)
{
    auto* open = reinterpret_cast<Stream*>(stream);
    switch (action) {
    case 'o': {
        const std::string name = reinterpret_cast<const char*>(arg1);
        std::lock_guard guard(servedLock);
        if (const auto found = served.find(name); found != served.end())
            return intptr_t(new Stream{found->second, 0});
        std::ifstream file(name, std::ios::binary);
        if (!file)
            return 0;
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return intptr_t(new Stream{std::move(bytes).str(), 0});
    }
    case 'r': {
        const size_t count = std::min(size_t(arg2), open->bytes.size() - open->at);
        std::memcpy(reinterpret_cast<void*>(arg1), open->bytes.data() + open->at, count);
        open->at += count;
        return intptr_t(count);
    }
    case 's': {
        const int64_t base = (arg2 & 0xFF) == 0   ? 0
                             : (arg2 & 0xFF) == 1 ? int64_t(open->at)
                                                  : int64_t(open->bytes.size());
        open->at = size_t(std::clamp<int64_t>(base + arg1, 0, int64_t(open->bytes.size())));
        return intptr_t(open->at);
    }
    case 't':
        return intptr_t(open->at);
    case 'c':
        delete open;
        return 0;
    }
    return -1;
}

// A driver that plays one recording, then ends.
struct TPlayback
{
    const TRecording* recording = nullptr;
    size_t at = 0;
    bool started = false;
};

TPlayback playback;

void* Current(HapiDriverStatus*, void*)
{
    return &playback;
}

int32_t IsCapturing(HapiDriverStatus*, void* driver)
{
    return driver && static_cast<TPlayback*>(driver)->started ? -1 : 0;
}

int32_t Start(HapiDriverStatus*, void* driver)
{
    static_cast<TPlayback*>(driver)->started = true;
    return 0;
}

void Stop(HapiDriverStatus*, void* driver)
{
    static_cast<TPlayback*>(driver)->started = false;
}

int32_t NumSamples(HapiDriverStatus*, void* driver)
{
    const auto* play = static_cast<TPlayback*>(driver);
    return int32_t(play->recording->samples.size() - play->at);
}

int32_t GetSamples(HapiDriverStatus*, void* driver, void* buffer, int32_t count)
{
    auto* play = static_cast<TPlayback*>(driver);
    const size_t n = std::min(size_t(count), play->recording->samples.size() - play->at);
    std::memcpy(buffer, play->recording->samples.data() + play->at, n * 2);
    play->at += n;
    return int32_t(n);
}

void Nothing(HapiDriverStatus*, void*) {}

int32_t Check(int32_t result, const char* what)
{
    if (result < 0)
        throw std::runtime_error(std::string(what) + ": " + HapiStatus());
    return result;
}

template <class T>
T CheckHandle(T handle, const char* what)
{
    if (!handle)
        throw std::runtime_error(std::string(what) + ": " + HapiStatus());
    return handle;
}

std::map<std::string, std::string> ReadPronouncingDictionary()
{
    std::map<std::string, std::string> entries;
    std::ifstream file("/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict");
    for (std::string line; std::getline(file, line);) {
        const auto blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        entries.emplace(line.substr(0, blank), line.substr(blank + 1));
    }
    return entries;
}

std::vector<uint8_t> PhoneString(HapiDict dictionary, const std::string& phones)
{
    std::vector<uint8_t> ids;
    std::istringstream names(phones);
    for (std::string name; names >> name;)
        ids.push_back(uint8_t(Check(hapiDictPhoneId(dictionary, name.c_str()), "phone")));
    if (std::find(ids.begin(), ids.end(), 0) != ids.end())
        return {};
    ids.push_back(0);
    return ids;
}

bool IsSpecial(const std::string& outSym)
{
    return outSym.empty() || outSym == "<s>" || outSym == "</s>" || outSym == "!NULL" || outSym == "<gb>";
}

HapiCoder coder = nullptr;
HapiRes finalResult = nullptr;
const TSpeechLibrary* library = nullptr;

int32_t Callback(HapiRes result)
{
    auto* recognition = static_cast<TRecognition*>(hapiResGetAttachment(result));
    if (!recognition)
        return -1;
    if (result != finalResult) {
        char trace[HapiStatusSize];
        hapiResTraceInfo(result, HapiTraceText, sizeof trace, trace);
        ++recognition->partials;
        recognition->partialText = trace;
        return 0;
    }
    const int count = hapiResAllWordIds(result, nullptr);
    std::vector<const char*> outSyms(size_t(std::max(count, 0)) + 1);
    hapiResAllOutSyms(result, outSyms.data());
    recognition->words.clear();
    recognition->path.clear();
    recognition->strayMs = 0;
    for (int i = 1; i <= count; ++i) {
        if (std::string(outSyms[size_t(i)]) == "<gb>" && !recognition->words.empty()) {
            const char* phone = hapiDictPhoneName(library->Dictionary(), hapiResPhoneId(result, i, 1));
            double start = 0, end = 0;
            hapiResWordTimes(result, i, &start, &end);
            recognition->strayMs += phone && std::string(phone) == "sil" ? 0 : end - start;
        }
        {
            TScoredWord any{outSyms[size_t(i)]};
            hapiResWordTimes(result, i, &any.startMs, &any.endMs);
            const char* phone = hapiDictPhoneName(library->Dictionary(), hapiResPhoneId(result, i, 1));
            any.phones.push_back(phone ? phone : "?");
            recognition->path.push_back(any);
        }
        if (IsSpecial(outSyms[size_t(i)]))
            continue;
        TScoredWord word{outSyms[size_t(i)], hapiResWordScore(result, i, HapiScoreConfidence), 0, 0, {}};
        hapiResWordTimes(result, i, &word.startMs, &word.endMs);
        word.ownScore = hapiResWordScore(result, i, HapiScoreOwn);
        for (int p = 1; p <= hapiResAllPhoneIds(result, i, nullptr); ++p) {
            word.phoneScores.push_back(hapiResPhoneScore(result, i, p, HapiScoreConfidence));
            double start = 0, end = 0;
            hapiResPhoneTimes(result, i, p, &start, &end);
            word.phoneMs.push_back(end - start);
            const char* name = hapiDictPhoneName(library->Dictionary(), hapiResPhoneId(result, i, p));
            word.phones.push_back(name ? name : "?");
        }
        recognition->words.push_back(word);
    }
    std::vector<char> evidence(HapiStatusSize * 4);
    if (hapiResTraceInfo(result, HapiTraceEvidence, int32_t(evidence.size()), evidence.data()) >= 0)
        recognition->evidence = evidence.data();
    ++recognition->finals;
    recognition->waveSamples = hapiCoderAccessWave(coder, 1, -1, nullptr);
    return 0;
}

} // namespace

TSampleSource OpenSampleSource(HapiSrcDriverDef driver, int rate)
{
    driver.reserved1 = 1;
    driver.samplePeriod = 1e7 / rate;
    driver.sampleKind = HapiSampleKind16;
    driver.open = driver.close = driver.reserved3 = driver.reserved4 = driver.reserved5 = driver.reserved6 = Nothing;
    driver.playWave = Nothing;
    TSampleSource opened;
    opened.source =
        CheckHandle(hapiCreateSourceObject(Check(hapiRegisterSrcDriver(&driver), "hapiRegisterSrcDriver")), "source");
    Check(hapiSourceInitialise(opened.source), "hapiSourceInitialise");
    opened.coder = CheckHandle(hapiCreateCoderObject(opened.source), "coder");
    Check(hapiCoderInitialise(opened.coder, nullptr), "hapiCoderInitialise");
    return opened;
}

std::string HapiStatus()
{
    char status[HapiStatusSize] = {};
    hapiCurrentStatus(status);
    return status;
}

TRecording LoadRecording(const std::string& path, int rate)
{
    // Without dither, so that a recording reads the same every time.
    QStringList command{"sox", "-D"};
    if (path.size() > 4 && path.substr(path.size() - 4) == ".raw")
        command << "-t"
                << "raw"
                << "-r"
                << "16000"
                << "-e"
                << "signed"
                << "-b"
                << "16"
                << "-c"
                << "1";
    command << QString::fromStdString(path) << "-t"
            << "raw"
            << "-e"
            << "signed"
            << "-b"
            << "16"
            << "-c"
            << "1"
            << "-r" << QString::number(rate) << "-";
    const std::string bytes = RunTool(command);
    TRecording recording;
    recording.rate = rate;
    recording.samples.resize(bytes.size() / 2);
    std::memcpy(recording.samples.data(), bytes.data(), recording.samples.size() * 2);
    return recording;
}

TRecording Silence(double seconds, int rate)
{
    return {std::vector<int16_t>(size_t(seconds * rate), 0), rate};
}

TRecording Noise(double seconds, double level, int rate)
{
    std::mt19937 random(7);
    std::normal_distribution<double> gauss(0, level);
    TRecording recording{std::vector<int16_t>(size_t(seconds * rate)), rate};
    for (auto& sample : recording.samples)
        sample = int16_t(std::clamp(gauss(random), -32768.0, 32767.0));
    return recording;
}

TRecording Join(const std::vector<TRecording>& parts)
{
    TRecording joined{{}, parts.empty() ? 22050 : parts.front().rate};
    for (const auto& part : parts)
        joined.samples.insert(joined.samples.end(), part.samples.begin(), part.samples.end());
    return joined;
}

void TSpeechLibrary::ServeText(const std::string& name, const std::string& text)
{
    std::lock_guard guard(servedLock);
    served[name] = text;
}

TSpeechLibrary::TSpeechLibrary(const std::vector<std::string>& configuration)
{
    const auto sample = [](const char* name) { return SourcePath(QString("sample/speech/") + name).toStdString(); };
    QFile config(QString::fromStdString(sample("config.txt")));
    config.open(QIODevice::ReadOnly);
    std::string text = config.readAll().toStdString();
    for (const auto& line : configuration)
        text += line + "\n";
    ServeText("test.config", text);
    hapiRegisterFileCallback(ServeFile);
    Check(hapiInitHAPI("test.config", nullptr), "hapiInitHAPI");
    Check(hapiOverrideConfStr("HMMLIST", sample("phones.txt").c_str()), "HMMLIST");
    Check(hapiOverrideConfStr("DICTFILE", sample("dictionary.txt").c_str()), "DICTFILE");
    Check(hapiOverrideConfStr("MMF", BuildPath("sample/speech/MODEL.TAR").toStdString().c_str()), "MMF");
    dictionary_ = CheckHandle(hapiCreateDictObject(), "dictionary");
    Check(hapiDictInitialise(dictionary_), "hapiDictInitialise");
    model_ = CheckHandle(hapiCreateHMMSetObject(), "HMM set");
    Check(hapiHMMSetInitialise(model_), "hapiHMMSetInitialise");
    pronunciations_ = ReadPronouncingDictionary();
    library = this;
    garbage_ = GarbageLattice();
}

TSpeechLibrary::~TSpeechLibrary()
{
    hapiCloseHAPI();
}

void TSpeechLibrary::SetPronunciation(const std::string& word, const std::string& phones)
{
    transcriptions_[word] = phones;
}

int TSpeechLibrary::EnsureWord(const std::string& word)
{
    if (const int id = hapiDictWordId(dictionary_, word.c_str()); id > 0)
        return id;
    std::vector<std::vector<uint8_t>> prons;
    if (const auto given = transcriptions_.find(word); given != transcriptions_.end()) {
        std::istringstream alternatives(given->second);
        for (std::string alternative; std::getline(alternatives, alternative, '/');)
            prons.push_back(PhoneString(dictionary_, alternative));
    }
    for (int variant = 1; variant < 10 && prons.empty(); ++variant) {
        const std::string key = variant == 1 ? word : word + "(" + std::to_string(variant) + ")";
        const auto found = pronunciations_.find(key);
        if (found == pronunciations_.end())
            break;
        if (auto phones = PhoneString(dictionary_, found->second); !phones.empty())
            prons.push_back(phones);
        if (variant == 1)
            for (int more = 2; more < 10; ++more) {
                const auto other = pronunciations_.find(word + "(" + std::to_string(more) + ")");
                if (other == pronunciations_.end())
                    break;
                if (auto phones = PhoneString(dictionary_, other->second); !phones.empty())
                    prons.push_back(phones);
            }
    }
    if (prons.empty())
        return 0;
    Check(hapiDictModify(dictionary_), "hapiDictModify");
    for (const auto& phones : prons)
        Check(hapiDictAddItem(dictionary_, word.c_str(), phones.data(), word.c_str()), "hapiDictAddItem");
    Check(hapiDictFinalise(dictionary_), "hapiDictFinalise");
    return hapiDictWordId(dictionary_, word.c_str());
}

HapiLat TSpeechLibrary::GarbageLattice()
{
    const char* names[256] = {};
    const int count = Check(hapiDictAllPhoneNames(dictionary_, names), "phone names");
    Check(hapiDictModify(dictionary_), "hapiDictModify");
    for (int phone = 1; phone <= count; ++phone)
        if (std::strncmp(names[phone], "sp", 2) != 0) {
            const uint8_t phones[] = {uint8_t(phone), 0};
            Check(hapiDictAddItem(dictionary_, "#GB", phones, "<gb>"), "hapiDictAddItem");
        }
    Check(hapiDictFinalise(dictionary_), "hapiDictFinalise");
    HapiLat lattice = CheckHandle(hapiCreateLatObject(dictionary_, "Garbage"), "garbage lattice");
    Check(hapiLatModify(lattice), "hapiLatModify");
    const int a = hapiLatAddNode(lattice, HapiNullWord, 0), b = hapiLatAddNode(lattice, HapiNullWord, 0),
              c = hapiLatAddNode(lattice, HapiNullWord, 0),
              g = hapiLatAddNode(lattice, hapiDictWordId(dictionary_, "#GB"), 0),
              e = hapiLatAddNode(lattice, HapiNullWord, 0);
    hapiLatAddArc(lattice, a, b);
    hapiLatAddArc(lattice, b, c);
    Check(hapiLatArcScore(lattice, hapiLatAddArc(lattice, c, g), HapiArcScoreLm, -1.0f), "arc score");
    hapiLatAddArc(lattice, g, b);
    hapiLatAddArc(lattice, c, e);
    Check(hapiLatFinalise(lattice, 0, 0), "garbage hapiLatFinalise");
    return lattice;
}

HapiNet TSpeechLibrary::BuildNetwork(const std::vector<std::string>& sentences)
{
    return BuildNetwork(sentences, {}, {});
}

HapiNet TSpeechLibrary::BuildNetwork(const std::vector<std::string>& sentences, const std::string& activator,
                                     const std::vector<std::string>& commands)
{
    const auto wordIn = [&](HapiLat lattice, const std::string& name) {
        const int id = EnsureWord(name);
        if (id == 0)
            throw std::runtime_error("No pronunciation of \"" + name + "\"");
        return Check(hapiLatAddNode(lattice, id, 0), "hapiLatAddNode");
    };
    // Arcs from each node to the next.
    const auto path = [](HapiLat lattice, std::initializer_list<int> nodes) {
        for (auto node = nodes.begin(); node + 1 < nodes.end(); ++node)
            hapiLatAddArc(lattice, node[0], node[1]);
    };
    const auto chain = [&](HapiLat lattice, int from, const std::string& words) {
        std::istringstream names(words);
        for (std::string name; names >> name;) {
            const int node = wordIn(lattice, name);
            hapiLatAddArc(lattice, from, node);
            from = node;
        }
        return from;
    };
    std::string key = activator;
    for (const auto& command : commands)
        key += "|" + command;
    HapiLat vocaro = key == vocaroKey_ ? vocaro_ : nullptr;
    if (!activator.empty() && !vocaro) {
        std::vector<HapiLat> commandLattices;
        for (size_t c = 0; c < commands.size(); ++c) {
            HapiLat command =
                CheckHandle(hapiCreateLatObject(dictionary_, ("Command" + std::to_string(c)).c_str()), "command");
            lattices_.push_back(command);
            Check(hapiLatModify(command), "hapiLatModify");
            const int start = hapiLatAddNode(command, HapiNullWord, 0), end = hapiLatAddNode(command, HapiNullWord, 0);
            hapiLatAddArc(command, chain(command, start, commands[c]), end);
            Check(hapiLatFinalise(command, start, end), "command hapiLatFinalise");
            commandLattices.push_back(command);
        }
        vocaro = CheckHandle(hapiCreateLatObject(dictionary_, "Vocaro"), "command network");
        lattices_.push_back(vocaro);
        Check(hapiLatModify(vocaro), "hapiLatModify");
        const int start = hapiLatAddNode(vocaro, HapiNullWord, 0), end = hapiLatAddNode(vocaro, HapiNullWord, 0);
        const int atStart = hapiLatAddSublatNode(vocaro, garbage_),
                  afterActivator = hapiLatAddSublatNode(vocaro, garbage_),
                  atEnd = hapiLatAddSublatNode(vocaro, garbage_);
        const int word = wordIn(vocaro, activator);
        const int commandStart = hapiLatAddNode(vocaro, HapiNullWord, 0),
                  commandEnd = hapiLatAddNode(vocaro, HapiNullWord, 0);
        path(vocaro, {start, atStart, word, afterActivator, commandStart});
        for (HapiLat command : commandLattices) {
            const int node = hapiLatAddSublatNode(vocaro, command);
            hapiLatAddArc(vocaro, commandStart, node);
            hapiLatAddArc(vocaro, node, commandEnd);
        }
        path(vocaro, {commandEnd, atEnd, end});
        Check(hapiLatFinalise(vocaro, start, end), "command network hapiLatFinalise");
        vocaro_ = vocaro;
        vocaroKey_ = key;
    }
    HapiLat lattice = CheckHandle(hapiCreateLatObject(dictionary_, "Main"), "main lattice");
    lattices_.push_back(lattice);
    Check(hapiLatModify(lattice), "hapiLatModify");
    const int start = wordIn(lattice, "<s>"), end = wordIn(lattice, "</s>");
    const int before = hapiLatAddSublatNode(lattice, garbage_), after = hapiLatAddSublatNode(lattice, garbage_);
    const int innerStart = hapiLatAddNode(lattice, HapiNullWord, 0),
              innerEnd = hapiLatAddNode(lattice, HapiNullWord, 0);
    path(lattice, {start, before, innerStart});
    path(lattice, {innerEnd, after, end});
    // Without content the network still holds the garbage and the commands, as the Player's does.
    if (sentences.empty())
        hapiLatAddArc(lattice, innerStart, innerEnd);
    int fewestPhones = 0;
    for (const auto& sentence : sentences) {
        hapiLatAddArc(lattice, chain(lattice, innerStart, sentence), innerEnd);
        std::istringstream names(sentence);
        int phones = 0;
        for (std::string name; names >> name;)
            phones += std::max(0, int(hapiDictWordPron(dictionary_, EnsureWord(name), 1, nullptr)));
        fewestPhones = fewestPhones == 0 ? phones : std::min(fewestPhones, phones);
    }
    if (vocaro) {
        // Left at the Player's cost for each phone of the shortest sentence.
        const int node = hapiLatAddSublatNode(lattice, vocaro);
        hapiLatAddArc(lattice, start, node);
        const int leave = hapiLatAddArc(lattice, node, end);
        if (fewestPhones > TVocaro::CommandPathFreePhones)
            Check(
                hapiLatArcScore(lattice, leave, HapiArcScoreLm,
                                float(fewestPhones - TVocaro::CommandPathFreePhones) * TVocaro::CommandPathPhoneScore),
                "arc score");
    }
    Check(hapiLatFinalise(lattice, start, end), "hapiLatFinalise");
    HapiNet network = CheckHandle(hapiBuildNetObject(HapiObjectKind, model_, dictionary_, lattice), "network");
    networks_.push_back(network);
    return network;
}

HapiSource TSpeechLibrary::OpenSource(const TRecording& recording)
{
    playback = {&recording, 0, false};
    const TSampleSource opened = OpenSampleSource({.current = Current,
                                                   .isCapturing = IsCapturing,
                                                   .start = Start,
                                                   .stop = Stop,
                                                   .numSamples = NumSamples,
                                                   .getSamples = GetSamples},
                                                  recording.rate);
    coder = opened.coder;
    return opened.source;
}

HapiCalibration TSpeechLibrary::Calibrate(const TRecording& recording)
{
    HapiSource source = OpenSource(recording);
    HapiCalibration result{};
    Check(hapiCoderCalibrateSpeech(coder, &result), "hapiCoderCalibrateSpeech");
    hapiDeleteCoderObject(coder);
    hapiDeleteSourceObject(source);
    coder = nullptr;
    return result;
}

TRecognition TSpeechLibrary::Recognise(HapiNet network, const TRecording& recording, bool partials)
{
    HapiSource source = OpenSource(recording);
    HapiRec rec = CheckHandle(hapiCreateRecObject(HapiObjectKind, HapiRecMode, model_, nullptr), "recogniser");
    HapiRes partial = CheckHandle(hapiCreateResObject(rec, HapiMaskPartial), "result");
    HapiRes final = CheckHandle(hapiCreateResObject(rec, HapiMaskFinal), "result");
    Check(hapiRecInitialise(rec), "hapiRecInitialise");
    TRecognition recognition;
    hapiResSetAttachment(partial, &recognition);
    hapiResSetAttachment(final, &recognition);
    finalResult = final;
    Check(hapiCoderResetSession(coder), "hapiCoderResetSession");
    while (playback.at < recording.samples.size()) {
        Check(hapiCoderPrepare(coder), "hapiCoderPrepare");
        Check(hapiSourceStart(source), "hapiSourceStart");
        Check(hapiRecRecognise(rec, network, coder, final, 5, partials ? partial : nullptr, Callback),
              "hapiRecRecognise");
        Check(hapiCoderComplete(coder), "hapiCoderComplete");
        ++recognition.calls;
    }
    hapiDeleteResObject(final);
    hapiDeleteResObject(partial);
    hapiDeleteRecObject(rec);
    hapiDeleteCoderObject(coder);
    hapiDeleteSourceObject(source);
    coder = nullptr;
    return recognition;
}

double TSpeechLibrary::SentenceScore(const std::vector<TScoredWord>& words)
{
    double sum = 0, weight = 0;
    for (const auto& word : words) {
        sum += word.score * double(word.word.size());
        weight += double(word.word.size());
    }
    return weight > 0 ? sum / weight : 0;
}
