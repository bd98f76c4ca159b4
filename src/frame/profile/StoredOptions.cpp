#include "frame/profile/StoredOptions.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/stores/RegistryObject.h"
#include "coursedata/course/PrjIF.h"
#include "frame/profile/PortalPassword.h"
#include "platform/core/Text.h"

namespace {

constexpr char PasswordKey[] = "PortalPassword";

struct TUse
{
    bool Read = true;
    bool Written = true;
};

bool KeepsPortalLogin(OptionsShape shape)
{
    return shape == OptionsShape::Registry || Settings().Transportable;
}

// Calls visit(key, field, what a missing key loads as, use) for every option but the password.
template <class Visit>
void ForEachOption(OptionsShape shape, bool withPlace, Visit visit)
{
    TLearnerOptions& o = LearnerOptions();
    const TCourseSettings& settings = Settings();
    const bool registry = shape == OptionsShape::Registry;
    constexpr int none = TLearnerOptions::None;

    const TUse always;
    const TUse place{.Read = !registry || (withPlace && settings.PersistentSagiPlan)};
    const TUse docked{.Written = settings.SagiPlanDocked};
    // The plan has a window of its own only beside the frame.
    const TUse planWindow{.Written = settings.SagiPlan && !settings.SagiPlanDocked};
    const TUse portal{KeepsPortalLogin(shape), KeepsPortalLogin(shape)};

    visit("Item", o.SavedNodeID, 0, place);
    visit("Parent", o.SavedParentID, 0, place);
    visit("Action", o.SavedState, registry ? asFolder : asNone, place);
    visit("TutorMode", o.TutorMode, o.TutorMode, always);
    visit("VideoTranscription", o.VideoTranscription, true, TUse{.Read = settings.VideoTranscriptions});
    visit("Duplex", o.Duplex, false, always);
    visit("Compact", o.Compact, false, place);
    visit("WindowX", o.WindowX, none, always);
    visit("WindowY", o.WindowY, none, always);
    visit("WindowW", o.WindowW, none, docked);
    visit("WindowH", o.WindowH, none, docked);
    visit("WindowMaximized", o.WindowMaximized, false, docked);
    visit("PortalUserName", o.PortalUserName, QString(), portal);
    visit("PortalPasswordStored", o.PortalPasswordStored, false, portal);
    visit("SagiPlanX", o.SagiPlanX, none, planWindow);
    visit("SagiPlanY", o.SagiPlanY, none, planWindow);
    visit("SagiPlanW", o.SagiPlanW, none, planWindow);
    visit("SagiPlanH", o.SagiPlanH, none, planWindow);
    visit("SagiPlanPaneHeight", o.SagiPlanPaneHeight, none, TUse{registry, registry && settings.SagiPaneSupport});
    visit("StayOnTop", o.StayOnTop, FrameState().SmallScreen, always);
    visit("FocusMouseWindow", o.FocusMouseWindow, false, always);
    visit("TranslationLanguage", o.TranslationLanguage, none, always);
    visit("Translated", o.Translated, false, TUse{registry, registry});
    visit("Gender", o.Gender, TLearnerOptions().Gender, always);
    // The registry is read on a first run too, which must leave the course's choice of voice alone.
    visit("ToggleAudio", o.ToggleAudio, registry && o.ToggleAudio, always);
}

} // namespace

QString ProjectKey()
{
    return AnsiToWide(ProjectInterface().GetProjectKey());
}

QString BuildCourseRegistryKey(const QString& name)
{
    return name.isEmpty() ? Settings().BaseRegistryKey : Settings().BaseRegistryKey + u'\\' + name;
}

namespace {

TOptionsCompanion& Companion()
{
    static TOptionsCompanion companion;
    return companion;
}

} // namespace

void SetOptionsCompanion(TOptionsCompanion companion)
{
    Companion() = std::move(companion);
}

void LoadOptions(const IRegistryObject& store, OptionsShape shape, bool withPlace)
{
    const QString section = ProjectKey();
    ForEachOption(shape, withPlace, [&]<class T>(const char* key, T& field, const T& fallback, TUse use) {
        if (!use.Read)
            return;
        if constexpr (std::is_same_v<T, QString>)
            field = store.ReadString(section, key, fallback);
        else if constexpr (std::is_same_v<T, bool>)
            field = store.ReadBool(section, key, fallback);
        else
            field = T(store.ReadInteger(section, key, fallback));
    });

    TLearnerOptions& options = LearnerOptions();
    if (KeepsPortalLogin(shape))
        options.PortalPassword = DecryptPortalPassword(store.ReadString(section, PasswordKey, {}));
    if (shape == OptionsShape::Ini)
        FrameState().FirstRun = options.SavedState == asNone;
    if (!IsScreenState(options.SavedState))
        options.SavedState = asFolder;
    LoadCompanion(store);
}

void SetFirstRunOptions()
{
    TLearnerOptions& options = LearnerOptions();
    const bool courseVoice = options.ToggleAudio;
    ForEachOption(OptionsShape::Ini, true, []<class T>(const char*, T& field, const T& fallback, TUse use) {
        if (use.Read)
            field = fallback;
    });
    options.ToggleAudio = courseVoice;
    options.SavedState = asFolder;
}

void LoadCompanion(const IRegistryObject& store)
{
    if (Companion().Load)
        Companion().Load(store);
}

void SaveOptions(IRegistryObject& store, OptionsShape shape)
{
    const QString section = ProjectKey();
    ForEachOption(shape, true, [&]<class T>(const char* key, const T& field, const T&, TUse use) {
        if (!use.Written)
            return;
        if constexpr (std::is_same_v<T, QString>)
            store.WriteString(section, key, field);
        else if constexpr (std::is_same_v<T, bool>)
            store.WriteBool(section, key, field);
        else
            store.WriteInteger(section, key, field);
    });

    const TLearnerOptions& options = LearnerOptions();
    if (KeepsPortalLogin(shape))
        store.WriteString(section, PasswordKey,
                          options.PortalPasswordStored ? EncryptPortalPassword(options.PortalPassword) : QString());
    if (Companion().Save)
        Companion().Save(store);
}
