#include "plan/export/PlanBackup.h"

#include "coursedata/course/UnitList.h"
#include "coursedata/dictionary/DictIF2.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Streams.h"
#include "platform/core/Zip.h"

namespace {

// The highest zlib level: a backup is written once and kept long.
constexpr int MaximumDeflation = 9;

} // namespace

bool IsBackupArchiveName(const QString& path)
{
    return ExtractFileExt(path).compare(".zip", Qt::CaseInsensitive) == 0;
}

QString BackupArchivePath(const QString& chosen)
{
    return IsBackupArchiveName(chosen) ? chosen : chosen + ".zip";
}

std::string BuildBackupArchive(TSagiPlan& plan, const TDictionaryInterface* dictionary)
{
    TZipArchive archive;
    TMemoryStream planBytes;
    plan.SavePlanToStream(planBytes);
    archive.Put(BackupPlanItem, planBytes.Bytes());
    if (dictionary) {
        TMemoryStream dictionaryBytes;
        dictionary->SaveToFile(dictionaryBytes);
        archive.Put(BackupDictionaryItem, dictionaryBytes.Bytes());
    }
    return archive.Write(MaximumDeflation);
}

std::optional<TCheckedBackup> ReadBackup(const TSagiPlan& plan, const TDictionaryInterface* dictionary,
                                         std::string_view bytes)
{
    const TZipArchive archive = TZipArchive::Read(bytes);
    const std::string* planBytes = archive.Find(BackupPlanItem);
    if (!planBytes)
        throw EZipError(Format("The backup holds no \"%s\".", BackupPlanItem));
    // A dictionary without data of the learner's saves as nothing.
    const std::string* dictionaryBytes = dictionary ? archive.Find(BackupDictionaryItem) : nullptr;
    if (dictionaryBytes && dictionaryBytes->empty())
        dictionaryBytes = nullptr;

    TCheckedBackup backup;
    backup.Plan.LoadFromBytes(*planBytes);
    if (dictionaryBytes) {
        TDictionaryInterface::CheckFile(*dictionaryBytes);
        backup.Dictionary = *dictionaryBytes;
    }
    if (!plan.CheckPlanDocument(backup.Plan))
        return std::nullopt;
    return backup;
}

void ApplyBackup(TSagiPlan& plan, TDictionaryInterface* dictionary, const TCheckedBackup& backup)
{
    if (dictionary && backup.Dictionary) {
        TMemoryStream stream(*backup.Dictionary);
        dictionary->LoadFromFile(stream);
    }
    plan.LoadPlan(backup.Plan);
}

RestoreResult RestoreBackup(TSagiPlan& plan, TDictionaryInterface* dictionary, std::string_view bytes)
{
    const std::optional<TCheckedBackup> backup = ReadBackup(plan, dictionary, bytes);
    if (!backup)
        return RestoreResult::Refused;
    ApplyBackup(plan, dictionary, *backup);
    return RestoreResult::Restored;
}
