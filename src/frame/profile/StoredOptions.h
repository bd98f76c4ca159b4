// Moves LearnerOptions() to and from a settings store, in the section that is named by the project key.
// Ini texts and the registry hold nearly the same keys.
#pragma once

#include <QString>

#include <functional>

class IRegistryObject;

enum class OptionsShape
{
    Ini,
    Registry
};

QString ProjectKey();
// The base key of the course's settings, and the name below it unless that is empty.
QString BuildCourseRegistryKey(const QString& name = {});

// Without withPlace, the registry's record of where the learner was is passed over.
void LoadOptions(const IRegistryObject& store, OptionsShape shape, bool withPlace = true);
void SaveOptions(IRegistryObject& store, OptionsShape shape);
// For a learner whose store holds no options yet: each takes what a missing key loads as, but for the voice, which the
// course's settings have chosen.
void SetFirstRunOptions();

// What keeps its own section in the same store, such as the calibration window: it loads and saves with the options.
struct TOptionsCompanion
{
    std::function<void(const IRegistryObject& store)> Load;
    std::function<void(IRegistryObject& store)> Save;
};
void SetOptionsCompanion(TOptionsCompanion companion);
// The companion's settings alone, for a store that keeps no options.
void LoadCompanion(const IRegistryObject& store);
