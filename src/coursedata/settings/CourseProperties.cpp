#include "coursedata/settings/CourseProperties.h"

#include "base/Languages.h"
#include "base/VekClasses.h"
#include "base/program/CourseSettings.h"
#include "base/program/MessageLog.h"
#include "base/program/RunOptions.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/settings/PropertyTrustees.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"

#include <variant>

namespace {

constexpr int FirstFaceLiftRelease = 14;
constexpr int MaxFolderItems = 30;

constexpr int FaceLiftWidth = 860;
constexpr int FaceLiftHeight = 686;
constexpr int ClassicWidth = 800;
constexpr int ClassicHeight = 619;
constexpr int KellithVTWidth = 760;

template <class T>
using TField = T TCourseSettings::*;

constexpr struct TSettingRow
{
    const char* Name;
    std::variant<TField<bool>, TField<int>, TField<TColor>, TField<TLanguage>, TField<QString>> Field;
} Rows[] = {
#define SETTING(name, type, defaultValue, users) {#name, &TCourseSettings::name},
#include "base/program/CourseSettingRows.inc"
#undef SETTING
};

template <class T>
void Assign(T& field, const TVariant& value)
{
    if constexpr (std::is_same_v<T, bool>)
        field = value.AsBoolean();
    else if constexpr (std::is_same_v<T, QString>)
        field = value.AsString();
    else if constexpr (std::is_same_v<T, TLanguage>)
        field = LanguageFromName(value.AsString(), false);
    else
        field = T(value.AsInteger());
}

// "*" says that a screen is meant to have no help.
void CheckHelpContext(const QString& name, QString& context)
{
    if (context.isEmpty())
        LogMessage(Format("Help context \"%s\" is empty!", name), 0, LogKind::Warning);
    else if (context == u"*")
        context.clear();
}

void CopyRows(TPropertyTrustee& trustee, TCourseSettings& settings)
{
    for (const TSettingRow& row : Rows) {
        const QString name = row.Name;
        const TVariant value = trustee.GetValue(name);
        std::visit([&](auto field) { Assign(settings.*field, value); }, row.Field);
        if (name.startsWith(u"HelpContext"))
            CheckHelpContext(name, settings.*std::get<TField<QString>>(row.Field));
        else if (name.endsWith(u"Comments"))
            CommentList().SetComments(name, value.AsString());
    }
}

void CopyNumbered(TPropertyTrustee& trustee, const QString& name, std::span<QString> values)
{
    for (int number = 1; QString & value : values)
        value = trustee.GetValue(name + QString::number(number++)).AsString();
}

ColorScheme SchemeOfStyle(const TCourseSettings& settings)
{
    const std::pair<bool, ColorScheme> choices[] = {
        {settings.FaceLiftStyle, ColorScheme::FaceLift},
        {settings.SpecialStyle, ColorScheme::Special},
        {settings.KellithStyle || settings.BrisolStyle, ColorScheme::Kellith},
        {settings.GrayStyle, ColorScheme::Gray},
        {settings.AndavoStyle, ColorScheme::Andavo},
        {settings.MorvaneStyle, ColorScheme::Morvane},
        {settings.StartStyle, ColorScheme::Start},
    };
    for (const auto& [applies, scheme] : choices)
        if (applies)
            return scheme;
    return ColorScheme::Default;
}

void DeriveStyle(TCourseSettings& settings, const TCourseContext& context)
{
    settings.FaceLiftStyle |= std::int16_t(context.Release) >= FirstFaceLiftRelease;
    settings.StartStyleGroup = settings.StartStyle || settings.AndavoStyle || settings.GrayStyle;
    settings.NotStartStyleGroup = !settings.StartStyleGroup;
    if (!settings.FaceLiftStyle)
        settings.FilterPaneEnabled = settings.SagiPlanUpload = false;
    if (settings.StartStyleGroup)
        settings.ExtendedCalibration = false;
    SetColorScheme(SchemeOfStyle(settings));
}

void DerivePanes(TCourseSettings& settings)
{
    if (settings.FaceLiftStyle || settings.SpecialStyle) {
        settings.SagiPaneSupport = settings.FaceLiftStyle;
        settings.ActionsToolButtonVisible = settings.OptionsToolButtonVisible = settings.InternetToolButtonVisible =
            settings.HelpToolButtonVisible = settings.ModeToolButtonVisible = false;
    }
    if (settings.FaceLiftStyle)
        settings.SagiPlanDocked = true;
    else if (settings.SpecialStyle || settings.BrisolStyle)
        settings.SagiPlanDocked = settings.NoStaticGrammar = true;
}

int ContentWidth(const TCourseSettings& settings, const TCourseContext& context)
{
    if (settings.FaceLiftStyle)
        return FaceLiftWidth;
    if (settings.SpecialStyle || settings.BrisolStyle)
        return settings.DockedContentFormClientWidth;
    if (settings.KellithStyle && settings.VT)
        return KellithVTWidth;
    if (settings.SagiPlanDocked)
        return settings.DockedContentFormClientWidth;
    return context.WorkAreaWidth <= ClassicWidth ? ClassicWidth - 2 * context.FixedFrameWidth : ClassicWidth;
}

void DerivePictureTemplates(TCourseSettings& settings)
{
    const auto fill = [&](const char* picture, const char* unitPicture = "") {
        if (settings.DefaultPictTemplate.isEmpty())
            settings.DefaultPictTemplate = picture;
        if (settings.DefaultUnitPictTemplate.isEmpty())
            settings.DefaultUnitPictTemplate = unitPicture;
    };
    if (settings.AndavoStyle)
        fill("G_AL_%.3d.PNG", "G_AL_%.3d.PNG");
    else if (settings.StartStyle)
        fill("GPC_SY_%.3d.JPG", "GPC_SB_%.3d.JPG");
    else if (settings.MorvaneStyle)
        fill("GPC_LV_%.3d.PNG");
    else if (settings.BusinessStyle)
        fill("GPC_BE_%.3d.JPG");
    else
        fill("GPC_%.3d.JPG");
}

// The author learns which setting to mend.
template <class Read>
auto NamingTheSetting(const char* name, Read read)
{
    try {
        return read();
    } catch (const EConvertError& error) {
        throw EConvertError(Format("%s: %s", name, error.Message()));
    }
}

// A folder that cannot be made is reported when the profile is saved.
QString PrepareFolder(const QString& path)
{
    ForceDirectories(path);
    return IncludeTrailingPathDelimiter(path);
}

void DerivePaths(TCourseSettings& settings, const TCourseContext& context)
{
    const QString program = CourseProgramFile();
    const QString folder = ExtractFilePath(program);
    settings.HelpFilePattern = ToNativePath(
        settings.HelpPath.isEmpty() ? ChangeFileExt(program, {}) + "_%s.chm"
                                    : NamingTheSetting("HelpPath", [&] { return Format(settings.HelpPath, folder); }));
    if (settings.Transportable)
        settings.PortableFolder =
            PrepareFolder(JoinPath(JoinPath(folder, "SagiPlan"), ToPathComponent(context.ProjectKey)));
    if (RunOptions().FolderProfile)
        settings.ProfileFolder = PrepareFolder(JoinPath(GetShellFolder(ShellFolder::Desktop), "SagiPlanFolder"));
}

// "Basic,1|Advanced,2"
std::vector<TBranch> ParseBranches(const QString& items)
{
    std::vector<TBranch> branches;
    for (const QString& item : items.split(u'|', Qt::SkipEmptyParts))
        branches.push_back({item.section(u',', 0, 0), StrToInt(item.section(u',', 1, 1))});
    return branches;
}

} // namespace

void ReadCourseProperties(TPropertyTrustee& trustee, const TCourseContext& context)
{
    TCourseSettings& settings = Settings();
    CopyRows(trustee, settings);
    CopyNumbered(trustee, "InternetMenuEntry", settings.InternetMenuEntries);
    CopyNumbered(trustee, "PictCompartment", settings.PictCompartments);
    CopyNumbered(trustee, "WaveCompartment", settings.WaveCompartments);

    DeriveStyle(settings, context);
    DerivePanes(settings);
    settings.ContentClientWidth = ContentWidth(settings, context);
    settings.ContentClientHeight = settings.FaceLiftStyle ? FaceLiftHeight : ClassicHeight;
    DerivePictureTemplates(settings);

    settings.FolderItemLimit = std::min(settings.FolderItemLimit, MaxFolderItems);
    settings.PersistentState &= !RunOptions().FreshStart;
    settings.VideoTutorExtendedCurrent = settings.VideoTutorExtended;
    settings.GlobalResultRange =
        Format("[0..%0:d|%0:d..%1:d|%1:d..100]", settings.GlobalResultLevel1, settings.GlobalResultLevel2);
    DerivePaths(settings, context);
    settings.BranchList =
        NamingTheSetting("BranchSelectionItems", [&] { return ParseBranches(settings.BranchSelectionItems); });
}
