// The default store: the course's key in the user's registry, written in one commit.
// Without "PersistentState" it neither reads nor writes.
#pragma once

#include "frame/profile/ProfileStore.h"

class TRegistryStore : public TProfileStore
{
public:
    TRegistryStore();

    bool IsFirstRun() const override;
    void LoadOptions(bool withPlace) override;
    // A damaged layout is reported and set aside like a plan, so that the next save does not write over it.
    std::string LoadLayout() const override;
    void SetLayoutAside(const QString& error) const override;
    bool RestorePlan(const TPlanLoader& load) override;
    void SetPlanAside() override;
    void Save(TPlanSnapshot& plan) override;
    bool SavesEveryChange() const override;

private:
    bool HasPlan() const;
    // Copies the whole key, since a damaged value can only be kept chunk by chunk, then drops the value. Returns the
    // copy's key.
    QString SetValueAside(const QString& name) const;

    QString key_;
};
