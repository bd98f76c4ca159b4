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

} // namespace

TPool::TPool(QString spriteFolder)
    : spriteFolder_(std::move(spriteFolder)),
      texts_("_TXT", {Column::Integer("ID").Key(), Column::Word("LANGUAGE").Key(), Column::Memo("TEXT")}),
      comments_("_VM", {Column::String("NAME").Key(), Column::String("FILECOURSE"), Column::String("FILETRANSLATION")})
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

QString TPool::Comment(const QString& words)
{
    const QString name = Format("C%d", int(commentWords_.size()) + 1);
    commentWords_[name] = words;
    comments_.Row({name, name, name});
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
