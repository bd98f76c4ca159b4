#include "Pool.h"

#include "Scenes.h"
#include "Source.h"
#include "TutorClips.h"
#include "base/VekTypes.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "support/common/Process.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <future>

namespace {

constexpr std::size_t ParallelVoices = 8;
constexpr QSize PartnerSize{640, 480};

std::string Synthesise(const QString& words, Voice voice)
{
    const QTemporaryDir folder;
    QFile file(folder.filePath("speech.wav"));
    const QStringList arguments{"-voice", voice == Voice::Female ? "slt" : "rms", "-t", words, "-o", file.fileName()};
    RunTool(QStringList{"flite"} + arguments);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(Format("Cannot synthesise \"%s\"", words));
    return file.readAll().toStdString();
}

struct TSpokenWords
{
    uint32_t SamplesPerSec = 0;
    std::vector<int16_t> Samples;
};

uint32_t StoredNumber(const std::string& bytes, std::size_t at, std::size_t size)
{
    uint32_t number = 0;
    std::memcpy(&number, bytes.data() + at, size);
    return number;
}

// The synthesiser writes 16-bit mono PCM, which is all that the common item can join.
TSpokenWords ReadSpeech(const std::string& file, const QString& words)
{
    constexpr std::size_t RiffHeader = 12;
    constexpr std::size_t ChunkHeader = 8;
    constexpr std::size_t PcmFormatSize = 16;
    if (file.size() < RiffHeader || !file.starts_with("RIFF") || file.compare(8, 4, "WAVE") != 0)
        throw Exception(Format("The speech of \"%s\" is no WAV file", words));
    TSpokenWords speech;
    for (std::size_t at = RiffHeader; at + ChunkHeader <= file.size();) {
        const std::string_view chunk = std::string_view(file).substr(at, 4);
        const std::size_t length = std::min<std::size_t>(StoredNumber(file, at + 4, 4), file.size() - at - ChunkHeader);
        if (chunk == "fmt " && length >= PcmFormatSize) {
            const bool pcm = StoredNumber(file, at + 8, 2) == 1 && StoredNumber(file, at + 10, 2) == 1 &&
                             StoredNumber(file, at + 22, 2) == 16;
            if (!pcm)
                throw Exception(Format("The speech of \"%s\" is not 16-bit mono PCM", words));
            speech.SamplesPerSec = StoredNumber(file, at + 12, 4);
        } else if (chunk == "data" && speech.SamplesPerSec > 0) {
            speech.Samples.resize(length / sizeof(int16_t));
            std::memcpy(speech.Samples.data(), file.data() + at + ChunkHeader, speech.Samples.size() * sizeof(int16_t));
            return speech;
        }
        at += ChunkHeader + length + length % 2;
    }
    throw Exception(Format("The speech of \"%s\" has no samples", words));
}

std::string WavFile(const std::vector<int16_t>& samples, uint32_t samplesPerSec)
{
    const auto number = [](uint32_t value, std::size_t size) {
        return std::string(reinterpret_cast<const char*>(&value), size);
    };
    const uint32_t dataSize = uint32_t(samples.size() * sizeof(int16_t));
    std::string file = "RIFF" + number(36 + dataSize, 4) + "WAVE" + "fmt " + number(16, 4) + number(1, 2) +
                       number(1, 2) + number(samplesPerSec, 4) + number(samplesPerSec * 2, 4) + number(2, 2) +
                       number(16, 2) + "data" + number(dataSize, 4);
    file.append(reinterpret_cast<const char*>(samples.data()), dataSize);
    return file;
}

} // namespace

TPool::TPool(QString spriteFolder)
    : spriteFolder_(std::move(spriteFolder)),
      texts_("_TXT", {Column::Integer("ID").Key(), Column::Word("LANGUAGE").Key(), Column::Memo("TEXT")}),
      comments_("_VM", {Column::String("NAME").Key(), Column::String("FILECOURSE"), Column::String("FILETRANSLATION"),
                        Column::Integer("TRANSCRIPTION")})
{}

int TPool::Text(const TCell& english, const TCell& german, int id)
{
    if (id == 0)
        id = ++lastTextID_;
    texts_.Row({id, LANG_ENGLISH, english}).Row({id, LANG_GERMAN, german});
    return id;
}

int TPool::Text(const QString& both)
{
    const QStringList texts = SplitCells(both);
    return Text(texts.front(), texts.back());
}

QString TPool::Picture(const QString& scene, QSize size)
{
    const QString name = Format("P%d.JPG", int(pictures_.size()) + 1);
    Picture(name, scene, size);
    return name;
}

void TPool::Picture(const QString& name, const QString& scene, QSize size)
{
    if (!pictures_.try_emplace(name, RenderScene(scene, size, spriteFolder_)).second)
        throw Exception(Format("The picture \"%s\" is made twice", name));
}

QString TPool::Speech(const QString& words, Voice voice)
{
    const QString name = Format("S%d.WAV", int(speech_.size()) + 1);
    speech_[name] = {words, voice};
    return name;
}

std::vector<QString> TPool::DictionarySpeech(const std::vector<std::pair<QString, Voice>>& words)
{
    // Between two words lies at least this much silence, so that a stretch that ends late still says one word.
    constexpr uint32_t GapMs = 100;
    if (words.empty())
        return {};
    std::vector<std::future<std::string>> synthesised;
    std::vector<QString> references;
    TSpokenWords common;
    for (std::size_t first = 0; first < words.size(); first += ParallelVoices) {
        synthesised.clear();
        for (std::size_t next = first; next < std::min(words.size(), first + ParallelVoices); ++next)
            synthesised.push_back(std::async(Synthesise, words[next].first, words[next].second));
        for (std::size_t index = 0; index < synthesised.size(); ++index) {
            const QString& text = words[first + index].first;
            const TSpokenWords speech = ReadSpeech(synthesised[index].get(), text);
            if (common.SamplesPerSec == 0)
                common.SamplesPerSec = speech.SamplesPerSec;
            if (speech.SamplesPerSec != common.SamplesPerSec)
                throw Exception(Format("The speech of \"%s\" has another sample rate", text));
            // Each word starts on a whole millisecond, which its reference can name exactly.
            const auto atWholeMs = [&] { return common.Samples.size() * 1000 % common.SamplesPerSec == 0; };
            common.Samples.resize(common.Samples.size() + GapMs * common.SamplesPerSec / 1000);
            while (!atWholeMs())
                common.Samples.push_back(0);
            const std::size_t start = common.Samples.size() * 1000 / common.SamplesPerSec;
            common.Samples.insert(common.Samples.end(), speech.Samples.begin(), speech.Samples.end());
            const std::size_t end = (common.Samples.size() * 1000 + common.SamplesPerSec - 1) / common.SamplesPerSec;
            references.push_back(Format("dict:%d,%d", int(start), int(end)));
        }
    }
    common.Samples.resize(common.Samples.size() + GapMs * common.SamplesPerSec / 1000);
    dictionaryAudio_ = WavFile(common.Samples, common.SamplesPerSec);
    return references;
}

QString TPool::Comment(const QString& words)
{
    const QString name = Format("C%d", int(commentWords_.size()) + 1);
    commentWords_[name] = words;
    // The tutor speaks English only, in the course and in translation, so her subtitle is the same words in either
    // language.
    comments_.Row({name, name, name, Text(words, words)});
    return name;
}

QString TPool::PartnerVideo(const QString& words, const QString& scene)
{
    const auto [entry, isNew] = partnerVideos_.try_emplace({words, scene});
    if (isNew)
        entry->second = Format("V%d", int(partnerVideos_.size()));
    return entry->second;
}

void TPool::AddTo(TContainerWriter& container) const
{
    container.Add(texts_).Add(comments_);
    if (!dictionaryAudio_.empty())
        container.Add("DICT.WAV", dictionaryAudio_);
    for (const auto& [name, bytes] : pictures_)
        container.Add(name, bytes);
    for (auto next = speech_.begin(); next != speech_.end();) {
        std::map<QString, std::future<std::string>> batch;
        for (; next != speech_.end() && batch.size() < ParallelVoices; ++next)
            batch[next->first] = std::async(Synthesise, next->second.first, next->second.second);
        for (auto& [name, sound] : batch)
            container.Add(name, sound.get());
    }
}

void TPool::AddCommentsTo(TContainerWriter& oggCourse, TContainerWriter& aviCourse, const std::string& portrait) const
{
    const auto film = [&](const QString& words) { return FilmTutor(portrait, Synthesise(words, Voice::Female)); };
    for (auto next = commentWords_.begin(); next != commentWords_.end();) {
        std::map<QString, std::future<TTutorClips>> batch;
        for (; next != commentWords_.end() && batch.size() < ParallelVoices; ++next)
            batch[next->first] = std::async(film, next->second);
        for (auto& [name, filming] : batch) {
            const TTutorClips clips = filming.get();
            oggCourse.Add(name + ".MP3", clips.Mp3).Add(name + ".OGG", clips.Ogg);
            aviCourse.Add(name + ".MP3", clips.Mp3).Add(name + ".AVI", clips.Avi);
        }
    }
}

void TPool::AddPartnerVideosTo(TContainerWriter& oggCourse, TContainerWriter& aviCourse) const
{
    constexpr std::size_t ParallelFilms = 4;
    std::map<QString, TStage> stages;
    const auto film = [&](const QString& words, const TStage& stage) {
        return FilmPartner(stage.Backdrop, stage.Speaker, Synthesise(words, Voice::Male));
    };
    for (const auto& [key, name] : partnerVideos_) {
        if (!stages.contains(key.second))
            stages[key.second] = RenderStage(key.second, PartnerSize, spriteFolder_);
    }
    for (auto next = partnerVideos_.begin(); next != partnerVideos_.end();) {
        std::map<QString, std::future<TPartnerClip>> batch;
        for (; next != partnerVideos_.end() && batch.size() < ParallelFilms; ++next)
            batch[next->second] = std::async(film, next->first.first, std::cref(stages.at(next->first.second)));
        for (auto& [name, filming] : batch) {
            const TPartnerClip clip = filming.get();
            for (TContainerWriter* course : {&oggCourse, &aviCourse})
                course->Add(name + ".OGG", clip.Ogg).Add(name + ".LOP", clip.LoopMarkers);
        }
    }
}
