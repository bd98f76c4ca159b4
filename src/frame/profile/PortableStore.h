// The store of a "Transportable" course, which lies beside its program: the plan and the column layout are a zip
// archive each, with the previous version as a backup.
#pragma once

#include "frame/profile/ProfileStore.h"

class TPortableStore : public TFileProfileStore
{
public:
    using TFileProfileStore::TFileProfileStore;

    std::string LoadLayout() const override;
    void SetLayoutAside(const QString& error) const override;
    bool RestorePlan(const TPlanLoader& load) override;
    void SetPlanAside() override;
    void Save(TPlanSnapshot& plan) override;
    bool SavesEveryChange() const override { return true; }

private:
    QString ArchivePath(const QString& member) const;
    QString BackupPath(const QString& member) const;
    void SaveArchive(const QString& member, std::string bytes) const;
};
