#include "frame/profile/FolderStore.h"

#include "base/SystemHelpers.h"
#include "base/program/LearnerOptions.h"
#include "base/stores/IniFileRegistry.h"
#include "coursedata/course/PrjIF.h"
#include "frame/profile/StoredOptions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// A complete plan that already holds every change file. Replaying those on it would insert nodes twice and bring
// old scores back, so it keeps this name until the last of them is gone.
constexpr char MergedFileName[] = "SagiPlan.merged";

// The plan of a course that shares the folder with others waits under this name while another course has the folder.
QString ParkedFileName(const std::string& projectKey)
{
    return Format("SagiPlan.%s.xml", ToPathComponent(AnsiToWide(projectKey)));
}

QByteArray Digest(std::string_view content)
{
    return QCryptographicHash::hash(QByteArrayView(content.data(), qsizetype(content.size())),
                                    QCryptographicHash::Sha256);
}

} // namespace

bool TFolderStore::RestorePlan(const TPlanLoader& load)
{
    FinishCheckpoint();
    ParkOtherCoursesPlan();
    TakeBackParkedPlan();
    const QString path = PathOf(PlanFileName);
    TUnitList document;
    // A plan of this course that waits in the folder comes next.
    const auto setAside = [&] {
        SetFolderPlanAside();
        return TakeBackParkedPlan() && RestorePlan(load);
    };
    if (!FileExists(path) || !ReadPlan(document, path, [&] { return ReadFileBytes(path); }))
        return setAside();

    const QStringList changes = ChangeFiles();
    QStringList damaged = MergeChanges(document, changes);
    if (!load(document) && !LoadChangeByChange(document, path, changes, damaged, load))
        return setAside();
    for (const QString& file : damaged)
        ShowError(Format("The change file %s is damaged, and is kept as %s.", file, SetFileAside(file)));
    if (document.GetCurrentID() != 0) {
        LearnerOptions().SavedNodeID = document.GetCurrentID();
        LearnerOptions().SavedParentID = document.GetCurrentParentID();
    }
    if (!changes.isEmpty())
        CheckpointWith(document, changes);
    return true;
}

// After a merged plan failed to load: the plan alone, then each change file that leaves it readable. The others join
// the damaged ones.
bool TFolderStore::LoadChangeByChange(TUnitList& document, const QString& path, const QStringList& changes,
                                      QStringList& damaged, const TPlanLoader& load) const
{
    if (changes.size() == damaged.size())
        return false;
    document.Clear();
    if (!ReadPlan(document, path, [&] { return ReadFileBytes(path); }) || !load(document))
        return false;
    for (const QString& file : changes) {
        if (damaged.contains(file))
            continue;
        TUnitList next;
        next.Clone(document);
        if (MergeChanges(next, {file}).isEmpty() && load(next))
            document.Clone(next);
        else
            damaged << file;
    }
    return true;
}

// Returns the files that could not be applied.
QStringList TFolderStore::MergeChanges(TUnitList& document, const QStringList& files) const
{
    QStringList damaged;
    for (const QString& file : files) {
        try {
            TUnitList delta;
            delta.LoadFromBytes(ReadFileBytes(file));
            if (delta.Unfinished || delta.Tag.empty())
                damaged << file;
            else
                document.ApplyDelta(delta);
        } catch (const Exception&) {
            damaged << file;
        }
    }
    return damaged;
}

// Its change files go along, merged into it, so that the next course does not take them for its own.
void TFolderStore::ParkOtherCoursesPlan() const
{
    const QString path = PathOf(PlanFileName);
    TUnitList document;
    try {
        if (!FileExists(path))
            return;
        document.LoadFromBytes(ReadFileBytes(path));
    } catch (const Exception&) {
        return; // the course that reads it next reports it
    }
    const std::string course = document.Params.ReadValue("Registry");
    if (document.Unfinished || course.empty() || course == ProjectInterface().GetProjectKey())
        return;

    const QStringList changes = ChangeFiles();
    const QStringList damaged = MergeChanges(document, changes);
    SafeSave(PathOf(ParkedFileName(course)), document.SaveToBytes());
    // Without the plan, a change file left by a failure here is set aside, not merged again.
    for (const QString& file : QStringList{path} + changes)
        if (QFile plan(file); !damaged.contains(file) && !plan.remove())
            throw EWriteError(Format("Cannot delete %s: %s", file, plan.errorString()));
}

QString TFolderStore::ParkedPath() const
{
    return PathOf(ParkedFileName(ProjectInterface().GetProjectKey()));
}

bool TFolderStore::TakeBackParkedPlan() const
{
    if (FileExists(PathOf(PlanFileName)) || !FileExists(ParkedPath()))
        return false;
    for (const QString& file : ChangeFiles())
        SetFileAside(file);
    ReplaceFile(ParkedPath(), PathOf(PlanFileName));
    return true;
}

void TFolderStore::SetPlanAside()
{
    SetFolderPlanAside();
    if (FileExists(ParkedPath()))
        SetFileAside(ParkedPath());
}

void TFolderStore::SetFolderPlanAside() const
{
    FinishCheckpoint();
    ParkOtherCoursesPlan();
    for (const QString& file : QStringList{PathOf(PlanFileName)} + ChangeFiles())
        if (FileExists(file))
            SetFileAside(file);
}

void TFolderStore::DiscardPlan()
{
    const TScopedValue keptOptions(LearnerOptions(), LearnerOptions());
    RestorePlan([](const TUnitList& document) {
        return document.Params.ReadValue("Registry") == ProjectInterface().GetProjectKey();
    });
}

void TFolderStore::Save(TPlanSnapshot& plan)
{
    plan.Document.SetCurrentID(LearnerOptions().SavedNodeID);
    plan.Document.SetCurrentParentID(LearnerOptions().SavedParentID);
    Checkpoint(plan.Document);
    SaveOptionsFile();
}

void TFolderStore::Checkpoint(const TUnitList& document)
{
    CheckpointWith(document, OwnChangeFiles());
    ownChanges_.clear();
}

void TFolderStore::CheckpointWith(const TUnitList& document, const QStringList& changes)
{
    SafeSave(PathOf(MergedFileName), document.SaveToBytes());
    FinishCheckpoint(changes);
    // With the first plan, the run no longer counts as a first one, which would ask for the branch again after a
    // crash.
    if (!TIniFileRegistry(PathOf(OptionsFileName)).ValueExists(ProjectKey(), "Action"))
        SaveOptionsFile();
}

void TFolderStore::FinishCheckpoint(const std::optional<QStringList>& changes) const
{
    const QString merged = PathOf(MergedFileName);
    if (!FileExists(merged))
        return;
    for (const QString& path : changes ? *changes : ChangeFiles())
        if (QFile file(path); file.exists() && !file.remove())
            throw EWriteError(Format("Cannot delete %s: %s", path, file.errorString()));
    ReplaceFile(merged, PathOf(PlanFileName));
}

void TFolderStore::TakeChangeFile(const QString& path, std::string_view content)
{
    ownChanges_.emplace_back(path, Digest(content));
}

// Another Player may have merged a file of ours away and written its own under the name.
QStringList TFolderStore::OwnChangeFiles() const
{
    QStringList paths;
    for (const auto& [path, digest] : ownChanges_)
        if (FileExists(path) && Digest(ReadFileBytes(path)) == digest)
            paths << path;
    return paths;
}

QStringList TFolderStore::ChangeFiles() const
{
    QStringList paths;
    for (const QString& name : ListFilesOnly(PathOf("Delta*.xml")))
        paths << PathOf(name);
    return paths;
}

QString TChangeFileWriter::Write(const QString& folder, std::string_view document)
{
    // Files are left from another run only beside a zipped profile, which does not merge them.
    QString path;
    do
        path = JoinPath(folder, Format("Delta%.6d.xml", counter_++));
    while (QFile::exists(path));
    SafeSave(path, document);
    return path;
}
