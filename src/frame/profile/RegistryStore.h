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
    std::string LoadLayout() const override;
    bool RestorePlan(const TPlanLoader& load) override;
    // Copies the whole key, since a damaged value can only be kept chunk by chunk.
    void SetPlanAside() override;
    void Save(TPlanSnapshot& plan) override;

private:
    bool HasPlan() const;

    QString key_;
};
