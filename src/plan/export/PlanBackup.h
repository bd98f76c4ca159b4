// A backup of the learner's plan, with the learner's dictionary data when the course has word cards, as a zip
// archive; and its restoring, which checks everything before it replaces anything.
#pragma once

#include "coursedata/course/UnitList.h"

#include <QString>

#include <optional>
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

// A backup read and checked, to be put in place of the plan once the screen on show has stored what it holds.
struct TCheckedBackup
{
    TUnitList Plan;
    // None where the dictionary is to stay as it is.
    std::optional<std::string> Dictionary;
};

// Throws for an archive that is damaged or lacks the plan, and for damaged dictionary data; none for a plan that the
// plan refuses, which says why. Changes nothing.
std::optional<TCheckedBackup> ReadBackup(const TSagiPlan& plan, const TDictionaryInterface* dictionary,
                                         std::string_view archive);
void ApplyBackup(TSagiPlan& plan, TDictionaryInterface* dictionary, const TCheckedBackup& backup);

// Throws, and changes nothing, for an archive that is damaged or lacks the plan, and for damaged dictionary data.
// The dictionary is left as it is when it is null or the archive holds none.
RestoreResult RestoreBackup(TSagiPlan& plan, TDictionaryInterface* dictionary, std::string_view archive);
