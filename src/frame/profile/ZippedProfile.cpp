#include "frame/profile/ZippedProfile.h"

#include "base/DebugIF.h"
#include "base/MD5.h"
#include "base/PasswordHash.h"
#include "base/stores/IniFileRegistry.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/XmlText.h"
#include "coursedata/settings/PropertyTrustees.h"
#include "frame/profile/StoredOptions.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"

#include <QFileInfo>

#include <array>
#include <vector>

namespace {

constexpr char SettingsFileName[] = "Options.ini";
constexpr char TitleValue[] = "Title";
// Beside "Password", whose 16 bits let one password in 65,536 pass.
constexpr char PasswordHashValue[] = "PasswordHash";

std::string CheckValue(const QString& password)
{
    return WideToAnsi(Format("%.4x", StringHashBits(WideToAnsi(Trim(password)), 32)));
}

std::string PasswordHash(const QString& password)
{
    return MakePasswordHash(Utf8Encode(Trim(password)));
}

} // namespace

TZippedProfile::TZippedProfile(QString path) : path_(std::move(path)), archive_(TZipArchive::Read(ReadFileBytes(path_)))
{
    header_.LoadFromBytes(Member(PlanFileName));
    if (header_.Unfinished || header_.Tag.empty())
        throw EReadError(Format("%s holds no complete %s!", path_, PlanFileName));
}

std::string TZippedProfile::Member(const QString& name) const
{
    const std::string* bytes = archive_.Find(name);
    return bytes ? *bytes : std::string();
}

QString TZippedProfile::Name() const
{
    return DecodeXmlText(header_.Properties.ReadValue("NAME"));
}

QString TZippedProfile::UserName() const
{
    return DecodeMarkedText(header_.GetUserName());
}

bool TZippedProfile::FitsCourse() const
{
    return Baggage().IsOpen(AnsiToWide(header_.GetBaggage()));
}

bool TZippedProfile::Accepts(const TLogin& login)
{
    if (!SameText(Trim(login.UserName), UserName()) || CheckValue(login.Password) != header_.GetPassword())
        return false;
    const std::string& hash = header_.Params.ReadValue(PasswordHashValue);
    if (!hash.empty())
        return MatchesPasswordHash(Utf8Encode(Trim(login.Password)), hash);
    header_.Params.WriteValue(PasswordHashValue, PasswordHash(login.Password));
    return true;
}

void TZippedProfile::SetLogin(const TLogin& login)
{
    header_.SetUserName(EncodeMarkedText(Trim(login.UserName)));
    header_.SetPassword(CheckValue(login.Password));
    header_.Params.WriteValue(PasswordHashValue, PasswordHash(login.Password));
}

QString TZippedProfile::ProposedFileName() const
{
    return ToPathComponent(Format("%s@%s", UserName(), ExtractFileName(path_)));
}

bool TZippedProfile::CanSaveAs(const QString& path) const
{
    const QFileInfo file(path);
    return !SameText(path, path_) && (!file.exists() || (file.isWritable() && file != QFileInfo(path_)));
}

void TZippedProfile::OverrideCourseSettings() const
{
    // A profile may come from anybody: it must not name a program to start, a folder or a registry key. The help path
    // is both a folder and, with the guided tours beside it, a way to a program.
    constexpr std::array guarded = {"ChildExecutable", "HelpPath", "BaseRegistryKey"};
    TPropertyTrustee& settings = *ProjectInterface().GetOptions();
    std::vector<TVariant> courseValues;
    courseValues.reserve(guarded.size());
    for (const char* name : guarded)
        courseValues.push_back(settings.GetValue(name));
    settings.LoadValues(DecodeTextFile(Member(SettingsFileName)));
    for (std::size_t i = 0; i < guarded.size(); ++i)
        settings.SetValue(guarded[i], courseValues[i]);
}

bool TZippedProfile::IsFirstRun() const
{
    return !Registry::Read(BuildCourseRegistryKey(ProjectKey()), TitleValue);
}

void TZippedProfile::LoadOptions(bool)
{
    TIniFileRegistry options;
    options.IniFile().LoadFromBytes(LearnerMember(OptionsFileName));
    // The next save writes the archive anew, and keeps only one older version.
    if (const QString& damage = options.IniFile().Damage(); !damage.isEmpty()) {
        const QString aside = UnusedAsideName(path_);
        SafeSave(aside, ReadFileBytes(path_));
        ShowError(
            Format("%s in %s cannot be read whole, and the profile is kept as %s. What could be read is used.\n%s",
                   OptionsFileName, path_, aside, damage));
    }
    ::LoadOptions(options, OptionsShape::Ini);
}

void TZippedProfile::SetLayoutAside(const QString& error) const
{
    const QString aside = UnusedAsideName(path_);
    SafeSave(aside, ReadFileBytes(path_));
    ShowError(
        Format("%s in %s cannot be read, and the profile is kept as %s.\n%s", LayoutFileName, path_, aside, error));
}

bool TZippedProfile::RestorePlan(const TPlanLoader& load)
{
    if (!IsTemplate() && !load(header_))
        throw EAbort();
    return !IsTemplate();
}

void TZippedProfile::SetPlanAside()
{
    if (!IsTemplate())
        SafeSave(UnusedAsideName(path_), ReadFileBytes(path_));
}

void TZippedProfile::SaveAs(const QString& path, TPlanSnapshot& plan)
{
    TIniFileRegistry options;
    SaveOptions(options, OptionsShape::Ini);
    plan.Document.SetBaggage(header_.GetBaggage());
    plan.Document.SetUserName(header_.GetUserName());
    plan.Document.SetPassword(header_.GetPassword());
    plan.Document.Params.WriteValue(PasswordHashValue, header_.Params.ReadValue(PasswordHashValue));

    TZipArchive archive;
    archive.Put(OptionsFileName, options.IniFile().SaveToBytes());
    archive.Put(SettingsFileName, Member(SettingsFileName));
    archive.Put(PlanFileName, plan.Document.SaveToBytes());
    archive.Put(LayoutFileName, plan.Layout);
    SafeSave(path, archive.Write(), {.BackupPath = ChangeFileExt(path, ".~zip")});
    path_ = path;
    header_.SetRuntime(true);

    try {
        Registry::Write(BuildCourseRegistryKey(ProjectKey()), TitleValue, ProjectInterface().GetTitle());
    } catch (const ERegistryException& error) {
        // The profile is saved. Without the mark, the next start merely counts as a first one.
        TracePoint(std::string("Course not marked as started: ") + error.what());
    }
}
