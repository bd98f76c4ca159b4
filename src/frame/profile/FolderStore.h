// The store of "/FILE": a plain plan file, and a change file for each thing that the learner has done since it was
// written. The next start merges them, so that even a run that is killed loses nothing.
#pragma once

#include "frame/profile/ProfileStore.h"

#include <QStringList>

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
    void FinishCheckpoint() const;
};

// Writes the change files of one run.
class TChangeFileWriter
{
public:
    void Write(const QString& folder, std::string_view document);

private:
    int counter_ = 0;
};
