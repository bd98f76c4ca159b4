#include "frame/profile/PortableStore.h"

#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Zip.h"

namespace {

std::string UnzipFirstEntry(const QString& path)
{
    const TZipArchive archive = TZipArchive::Read(ReadFileBytes(path));
    return archive.Members().empty() ? std::string() : archive.Members().front().Bytes;
}

} // namespace

std::string TPortableStore::LoadLayout() const
{
    const QString path = ArchivePath(LayoutFileName);
    try {
        return FileExists(path) ? UnzipFirstEntry(path) : std::string();
    } catch (const Exception& error) {
        SetLayoutAside(error.Message());
        return {};
    }
}

void TPortableStore::SetLayoutAside(const QString& error) const
{
    const QString path = ArchivePath(LayoutFileName);
    ShowError(Format("%s cannot be read, and is kept as %s.\n%s", path, SetFileAside(path), error));
}

bool TPortableStore::RestorePlan(const TPlanLoader& load)
{
    for (const QString& path : {ArchivePath(PlanFileName), BackupPath(PlanFileName)}) {
        if (!FileExists(path))
            continue;
        if (OfferPlan(load, path, [&] { return UnzipFirstEntry(path); }))
            return true;
        SetFileAside(path);
    }
    return false;
}

void TPortableStore::SetPlanAside()
{
    if (FileExists(ArchivePath(PlanFileName)))
        SetFileAside(ArchivePath(PlanFileName));
}

void TPortableStore::Save(TPlanSnapshot& plan)
{
    SaveArchive(PlanFileName, plan.Document.SaveToBytes());
    SaveOptionsFile();
    SaveArchive(LayoutFileName, plan.Layout);
}

QString TPortableStore::ArchivePath(const QString& member) const
{
    return PathOf(ChangeFileExt(member, ".zip"));
}

QString TPortableStore::BackupPath(const QString& member) const
{
    return PathOf(ChangeFileExt(member, ".~zip"));
}

void TPortableStore::SaveArchive(const QString& member, std::string bytes) const
{
    TZipArchive archive;
    archive.Put(member, std::move(bytes));
    SafeSave(ArchivePath(member), archive.Write(), {.BackupPath = BackupPath(member)});
}
