#include "frame/profile/ProfileStore.h"

#include "base/program/CourseSettings.h"
#include "base/program/RunOptions.h"
#include "base/stores/IniFileRegistry.h"
#include "coursedata/course/PrjIF.h"
#include "frame/profile/FolderStore.h"
#include "frame/profile/PortableStore.h"
#include "frame/profile/RegistryStore.h"
#include "frame/profile/StoredOptions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"

const TUnitList* TProfileStore::CourseStructure() const
{
    return ProjectInterface().GetCourse();
}

bool TProfileStore::ReadPlan(TUnitList& document, const QString& place, const std::function<std::string()>& read)
{
    try {
        document.LoadFromBytes(read());
        if (document.Unfinished || document.Tag.empty())
            throw EReadError("It is incomplete.");
        return true;
    } catch (const Exception& error) {
        ShowError(Format("%s cannot be read, and is kept under another name.\n%s", place, error.Message()));
        return false;
    }
}

bool TProfileStore::OfferPlan(const TPlanLoader& load, const QString& place, const std::function<std::string()>& read)
{
    TUnitList document;
    return ReadPlan(document, place, read) && load(document);
}

QString TFileProfileStore::PathOf(const QString& name) const
{
    return ResolvePath(JoinPath(folder_, name));
}

bool TFileProfileStore::IsFirstRun() const
{
    return !FileExists(PathOf(OptionsFileName));
}

void TFileProfileStore::LoadOptions(bool)
{
    if (IsFirstRun())
        SetFirstRunOptions();
    else
        ::LoadOptions(TIniFileRegistry(PathOf(OptionsFileName)), OptionsShape::Ini);
}

void TFileProfileStore::SaveOptionsFile() const
{
    TIniFileRegistry file(PathOf(OptionsFileName));
    SaveOptions(file, OptionsShape::Ini);
    file.UpdateFile();
}

std::unique_ptr<TProfileStore> CreateProfileStore()
{
    if (RunOptions().FolderProfile)
        return std::make_unique<TFolderStore>(Settings().ProfileFolder);
    if (Settings().Transportable)
        return std::make_unique<TPortableStore>(Settings().PortableFolder);
    return std::make_unique<TRegistryStore>();
}
