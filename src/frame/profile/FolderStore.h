// The store of "/FILE": a plain plan file, and a change file for each thing that the learner has done since it was
// written. The next start merges them, so that even a run that is killed loses nothing.
#pragma once

#include "frame/profile/ProfileStore.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class TFolderStore : public TFileProfileStore
{
public:
    using TFileProfileStore::TFileProfileStore;

    std::string LoadLayout() const override { return {}; }
    void SetLayoutAside(const QString&) const override {}
    bool RestorePlan(const TPlanLoader& load) override;
    void SetPlanAside() override;
    // The plan in the folder may be another course's, which is kept for that course.
    void DiscardPlan() override;
    void Save(TPlanSnapshot& plan) override;
    void Checkpoint(const TUnitList& document) override;
    void TakeChangeFile(const QString& path, std::string_view content) override;

private:
    // The folder serves every course that is started with it. A plan of another course waits for that course.
    void ParkOtherCoursesPlan() const;
    QString ParkedPath() const;
    // False when no plan of this course waits.
    bool TakeBackParkedPlan() const;
    // The plan in the folder and its change files.
    void SetFolderPlanAside() const;
    QStringList ChangeFiles() const;
    QStringList MergeChanges(TUnitList& document, const QStringList& files) const;
    bool LoadChangeByChange(TUnitList& document, const QString& path, const QStringList& changes, QStringList& damaged,
                            const TPlanLoader& load) const;
    void CheckpointWith(const TUnitList& document, const QStringList& changes);
    // Without a list, as after a save that was cut short, every change file goes: the merged plan holds them.
    void FinishCheckpoint(const std::optional<QStringList>& changes = std::nullopt) const;
    // A second Player on the folder writes change files of its own, which only its own save holds.
    QStringList OwnChangeFiles() const;

    std::vector<std::pair<QString, QByteArray>> ownChanges_;
};

// Writes the change files of one run.
class TChangeFileWriter
{
public:
    // Returns the file's path.
    QString Write(const QString& folder, std::string_view document);

private:
    int counter_ = 0;
};
