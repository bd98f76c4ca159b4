// A backup of the learner's plan, with the learner's dictionary data when the course has word cards, as a zip
// archive; and its restoring, which checks everything before it replaces anything.
#pragma once

#include <QString>

#include <string>
#include <string_view>

class TDictionaryInterface;
class TSagiPlan;

inline constexpr char BackupFileName[] = "SagiBackup.zip";
inline constexpr char BackupPlanItem[] = "SagiPlan.xml";
inline constexpr char BackupDictionaryItem[] = "Data.cds";

// The restore takes a file by its extension, so a backup always gets it.
bool IsBackupArchiveName(const QString& path);
QString BackupArchivePath(const QString& chosen);

// Without a dictionary, the archive holds the plan alone.
std::string BuildBackupArchive(TSagiPlan& plan, const TDictionaryInterface* dictionary);

enum class RestoreResult
{
    Restored,
    Refused // the plan said why, and nothing has changed
};

// Throws, and changes nothing, for an archive that is damaged or lacks the plan, and for damaged dictionary data.
// The dictionary is left as it is when it is null or the archive holds none.
RestoreResult RestoreBackup(TSagiPlan& plan, TDictionaryInterface* dictionary, std::string_view archive);
