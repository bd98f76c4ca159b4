// The course's audio as MP3 files: numbered files of dialogues, exercises and words for an audio trainer, and
// folders with playlist pages for portable players. Also the phone application's word lists. Each run is one
// export: items of equal names get a number, and files of an earlier export are overwritten. A trainer's words are
// found by their names, so a word overwrites one of the same name, of this export or an earlier one.
#pragma once

#include "coursedata/course/DlgIF2.h"
#include "plan/model/PlanNode.h"

#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <string_view>

class TMp3Writer;
class TSagiPlan;

class TAudioExport
{
public:
    explicit TAudioExport(TSagiPlan& plan) : plan_(plan) {}

    // A node that is skipped is told here, and the export goes on.
    std::function<void(const QString&)> OnMessage;
    // A published course does not tell of words without audio, or of files that are overwritten.
    bool SilentMode = false;
    // Called before each node, so that the window stays alive.
    std::function<void()> OnProgress;

    void ExportAudio(const QString& folder, const TNodeList& selected, bool trainerMode);
    void ExportPlayerAudio(const QString& folder, const TNodeList& selected);
    void ExportWordLists(const QString& folder, const TNodeList& wordFolders);

    // The files that this export has written, in order.
    const QStringList& Written() const { return written_; }

private:
    void ExportDialogToTrainer(const QString& folder, int number, const TPlanNode& dialog);
    void ExportExerciseToTrainer(const QString& folder, int number, const TPlanNode& exercise);
    void ExportWordToTrainer(const QString& folder, const TPlanNode& word, bool trainerMode);

    void ExportDialogAudio(const QString& folder, const TPlanNode& dialog);
    // The file name, without its extension, that the dialogue's MP3 file got; none when it had no audio.
    std::optional<QString> SaveDialogMp3(const QString& folder, const QString& caption, const TTrackList& tracks);
    // A page beside the MP3 file with the dialogue's description and a link that plays it on the device.
    void SaveDialogPage(const QString& folder, const QString& stem, const TPlanNode& dialog);
    void SaveDialogThumbnail(const QString& folder, const QString& stem, const TPlanNode& dialog);
    void ExportFolderAudio(const QString& folder, const TPlanNode& node);
    void ExportVocabularyAudio(const QString& folder, const TNodeList& words);
    void ExportWordFolderAudio(const QString& folder, const TPlanNode& wordFolder);

    // A path for the name in the folder that no other item of this export has; the folder is created.
    QString TakePath(const QString& folder, const QString& name, const QString& extension);
    QString TakeFolder(const QString& parent, const QString& name);
    void Save(const QString& path, std::string_view bytes);
    void Progress() const;
    void Tell(const QString& text) const;
    void TellUnlessSilent(const QString& text) const;
    void TellProblems(const TMp3Writer& mp3) const;

    TSagiPlan& plan_;
    std::set<QString> taken_;
    QStringList written_;
};

// A title or caption as one component of a path that every file system takes.
QString SafePathComponent(const QString& text, int maxBytes = 200);
