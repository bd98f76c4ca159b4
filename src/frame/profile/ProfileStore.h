// Where a learner's options, plan and column layout are kept between runs. No store ever writes over a plan that
// could not be loaded: it says so and sets that plan aside. docs/formats/profiles.md describes the four stores.
#pragma once

#include "coursedata/course/UnitList.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

inline constexpr char OptionsFileName[] = "Registry.ini";
inline constexpr char PlanFileName[] = "SagiPlan.xml";
inline constexpr char LayoutFileName[] = "SagiHeader.xml";

struct TPlanSnapshot
{
    TUnitList Document;
    std::string Layout;
};

// Returns whether it took the plan. It reports a refusal itself.
using TPlanLoader = std::function<bool(const TUnitList& document)>;

class TProfileStore
{
public:
    virtual ~TProfileStore() = default;

    virtual bool IsFirstRun() const = 0;
    // Into LearnerOptions().
    virtual void LoadOptions(bool withPlace) = 0;
    // Empty when there is none, or it cannot be read: then it is reported and set aside.
    virtual std::string LoadLayout() const = 0;
    // For a layout that the plan cannot read, so that the next save does not write over it. Reports why.
    virtual void SetLayoutAside(const QString& error) const = 0;
    // False when no stored plan was taken, so that one has to be built.
    virtual bool RestorePlan(const TPlanLoader& load) = 0;
    virtual void SetPlanAside() = 0;
    // For a course that starts afresh every time, and will save over its plan.
    virtual void DiscardPlan() {}
    // What a new plan is built from.
    virtual const TUnitList* CourseStructure() const;

    // Saves the plan and LearnerOptions(). After a failure, which throws, what was stored can still be loaded.
    virtual void Save(TPlanSnapshot& plan) = 0;
    // Saves the plan in the middle of a run, where the store is one that takes change files.
    virtual void Checkpoint(const TUnitList&) {}
    // A change file of this run, which the plan's next save or checkpoint holds, so that it may go then.
    virtual void TakeChangeFile(const QString& /*path*/, std::string_view /*content*/) {}
    // A store without change files, whose Save is then called whenever the plan has changed.
    virtual bool SavesEveryChange() const { return false; }

protected:
    // These report what they cannot read. The place names it in the message.
    static bool ReadPlan(TUnitList& document, const QString& place, const std::function<std::string()>& read);
    static bool OfferPlan(const TPlanLoader& load, const QString& place, const std::function<std::string()>& read);
};

// A store that is a folder, with the options in "Registry.ini".
class TFileProfileStore : public TProfileStore
{
public:
    explicit TFileProfileStore(QString folder) : folder_(std::move(folder)) {}

    bool IsFirstRun() const override;
    void LoadOptions(bool withPlace) override;

protected:
    QString PathOf(const QString& name) const;
    void SaveOptionsFile() const;

private:
    QString folder_;
};

// The folder, portable or registry store, as the command line and the course's settings say.
std::unique_ptr<TProfileStore> CreateProfileStore();
