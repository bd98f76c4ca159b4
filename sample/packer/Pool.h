// What the tables of the sample course refer to: texts, pictures, sounds and tutor comments.
// Each function adds one and returns the ID or name under which the course knows it.
#pragma once

#include "support/containers/ContainerWriter.h"

#include <QSize>

#include <map>
#include <vector>

enum class Voice
{
    Female,
    Male
};

inline constexpr QSize FolderPictureSize{520, 388};

class TPool
{
public:
    explicit TPool(QString spriteFolder);

    // An ID of 0 asks for a new one.
    int Text(const TCell& english, const TCell& german, int id = 0);
    // "English | German"
    int Text(const QString& both);
    QString Picture(const QString& scene, QSize size = FolderPictureSize);
    // Under a name of the course's choosing, such as one of a numbered series.
    void Picture(const QString& name, const QString& scene, QSize size = FolderPictureSize);
    QString Speech(const QString& words, Voice voice = Voice::Female);
    // The dictionary's words, spoken one after another into its common audio item. The reference to each word names
    // its stretch there, "dict:START,END" in milliseconds, which is how the word cards and the dictionary viewer play
    // a word from the course.
    std::vector<QString> DictionarySpeech(const std::vector<std::pair<QString, Voice>>& words);
    QString Comment(const QString& words);
    // A conversation partner, the first sprite of the scene, saying the words. The same words and scene give the
    // same video.
    QString PartnerVideo(const QString& words, const QString& scene);

    // Synthesises the speech.
    void AddTo(TContainerWriter& container) const;
    // Films the comments, for a course with Ogg videos and for one with AVI videos.
    void AddCommentsTo(TContainerWriter& oggCourse, TContainerWriter& aviCourse, const std::string& portrait) const;
    // Films the partners, with their loop markers, for both courses.
    void AddPartnerVideosTo(TContainerWriter& oggCourse, TContainerWriter& aviCourse) const;

private:
    QString spriteFolder_;
    TTableWriter texts_;
    TTableWriter comments_;
    int lastTextID_ = 100000;
    std::map<QString, QString> commentWords_;
    std::map<QString, std::string> pictures_;
    std::map<QString, std::pair<QString, Voice>> speech_;
    std::string dictionaryAudio_;
    std::map<std::pair<QString, QString>, QString> partnerVideos_; // words and scene
};
