#include "frame/profile/RegistryStore.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/stores/ChunkStore.h"
#include "base/stores/Preferences.h"
#include "base/stores/RegistryRegistry.h"
#include "frame/profile/StoredOptions.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"

namespace {

constexpr char PlanValue[] = "SagiPlan";
constexpr char LayoutValue[] = "SagiHeader";

void CopyKey(const QString& source, const QString& target)
{
    for (const QString& name : Registry::ValueNames(source))
        if (const auto value = Registry::Read(source, name))
            Registry::Write(target, name, *value);
    for (const QString& name : Registry::SubKeyNames(source))
        CopyKey(source + u'\\' + name, target + u'\\' + name);
}

QString UnusedAsideKey(const QString& key)
{
    for (int number = 1;; ++number)
        if (QString aside = Format("%s.aside%d", key, number); !Registry::KeyExists(aside))
            return aside;
}

} // namespace

TRegistryStore::TRegistryStore() : key_(BuildCourseRegistryKey(ProjectKey())) {}

bool TRegistryStore::IsFirstRun() const
{
    return !Registry::Read(key_, "Action");
}

// The calibration's mixer settings are the machine's, and load also where the learner's options do not. A value edited
// by hand into another kind must not keep every later start from getting past it: it is reported and taken as missing,
// and the next save writes it anew.
void TRegistryStore::LoadOptions(bool withPlace)
{
    const TRegistryRegistry store(BuildCourseRegistryKey(), TOtherKind::Converted);
    if (Settings().PersistentState)
        ::LoadOptions(store, OptionsShape::Registry, withPlace);
    else
        LoadCompanion(store);
    ReportUnreadableValues(store.Unreadable());
}

std::string TRegistryStore::LoadLayout() const
{
    if (!Settings().PersistentState)
        return {};
    try {
        return ReadChunkedValue(key_, LayoutValue);
    } catch (const EChunkStore& error) {
        SetLayoutAside(error.Message());
        return {};
    }
}

void TRegistryStore::SetLayoutAside(const QString& error) const
{
    ShowError(
        Format("%s\\%s cannot be read, and is kept in %s.\n%s", key_, LayoutValue, SetValueAside(LayoutValue), error));
}

bool TRegistryStore::HasPlan() const
{
    try {
        return Settings().PersistentState && !ReadChunkedValue(key_, PlanValue).empty();
    } catch (const EChunkStore&) {
        return true;
    }
}

bool TRegistryStore::RestorePlan(const TPlanLoader& load)
{
    if (HasPlan() && OfferPlan(load, key_ + u'\\' + PlanValue, [&] { return ReadChunkedValue(key_, PlanValue); }))
        return true;
    SetPlanAside();
    return false;
}

void TRegistryStore::SetPlanAside()
{
    if (HasPlan())
        SetValueAside(PlanValue);
}

QString TRegistryStore::SetValueAside(const QString& name) const
{
    TRegistryTransaction transaction;
    const QString aside = UnusedAsideKey(key_);
    CopyKey(key_, aside);
    WriteChunkedValue(key_, name, {});
    transaction.Commit();
    return aside;
}

void TRegistryStore::Save(TPlanSnapshot& plan)
{
    if (!Settings().PersistentState)
        return;
    TRegistryTransaction transaction;
    Registry::Write(key_, "Title", FrameState().AppTitle);
    TRegistryRegistry options(BuildCourseRegistryKey());
    SaveOptions(options, OptionsShape::Registry);
    WriteChunkedValue(key_, PlanValue, plan.Document.SaveToBytes());
    WriteChunkedValue(key_, LayoutValue, plan.Layout);
    transaction.Commit();
}

bool TRegistryStore::SavesEveryChange() const
{
    return Settings().PersistentState;
}
