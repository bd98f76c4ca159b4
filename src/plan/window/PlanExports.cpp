// The plan window's backups, word lists and audio exports: it asks for the files and folders, and the export
// folder does the work.
#include "plan/window/SagiPlanForm.h"

#include "base/DebugIF.h"
#include "base/Folders.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/RunOptions.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "plan/export/AudioExport.h"
#include "plan/export/PlanBackup.h"
#include "plan/export/WordImport.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"

#include <QApplication>
#include <QFileDialog>

#include <memory>
#include <optional>

namespace {

QString DialogTitle(int textID)
{
    QString title = GetAppText(textID);
    if (title.endsWith(u'…'))
        title.chop(1);
    while (title.endsWith(u'.'))
        title.chop(1);
    return title;
}

void ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TDictionaryInterface* VocabularyData()
{
    return Settings().VT ? &DictionaryInterface() : nullptr;
}

[[nodiscard]] auto Hourglass()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return TScopeExit([] { QGuiApplication::restoreOverrideCursor(); });
}

void ShowExportError(const QString& text)
{
    ShowAppMessageBox(text, MessageIcon::Error);
}

} // namespace

void TSagiPlanForm::HandleExportCommands()
{
    using enum PlanCommand;
    const auto guarded = [](std::function<void()> command) {
        return [command = std::move(command)] {
            try {
                command();
            } catch (const Exception& error) {
                ShowExportError(error.Message());
            }
        };
    };
    menus_.Handle(Backup, guarded([this] { BackupPlan(); }));
    menus_.Handle(Restore, guarded([this] { RestorePlan(); }));
    menus_.Handle(SaveNode, guarded([this] { ExportWordFolder(); }));
    menus_.Handle(LoadNode, guarded([this] { ImportWordFolder(); }));
    menus_.Handle(WordList, guarded([this] { ExportWordLists(); }));
    menus_.Handle(PlayerExport, guarded([this] { ExportPlayerAudio(); }));
    menus_.Handle(AudioExport, guarded([this] { ExportAudio(false); }));
    menus_.Handle(AudioTrainer, guarded([this] { ExportAudio(true); }));
}

void TSagiPlanForm::RepaintAll()
{
    QWidget::repaint();
    if (auto* screen = dynamic_cast<QWidget*>(CurrentScreen()))
        screen->repaint();
}

QString TSagiPlanForm::DesktopFolder()
{
    const QString desktop = GetShellFolder(ShellFolder::Desktop);
    return DirectoryExists(desktop) ? desktop : GetShellFolder(ShellFolder::Home);
}

void TSagiPlanForm::BackupPlan()
{
    const QString file = QFileDialog::getSaveFileName(this, Settings().SagiPlanName,
                                                      JoinPath(DesktopFolder(), BackupFileName), "SagiPlan (*.zip)");
    if (file.isEmpty())
        return;
    RepaintAll();
    const auto busy = Hourglass();
    SafeSave(BackupArchivePath(file), BuildBackupArchive(*this, VocabularyData()));
}

void TSagiPlanForm::RestorePlan()
{
    const QString file = QFileDialog::getOpenFileName(this, Settings().SagiPlanName,
                                                      JoinPath(DesktopFolder(), BackupFileName), "SagiPlan (*.zip)");
    if (file.isEmpty())
        return;
    if (!IsBackupArchiveName(file))
        return ShowExportError(GetAppText(AppMsgIncompatibleSagiPlan));
    RepaintAll();
    std::optional<TCheckedBackup> backup;
    {
        const auto busy = Hourglass();
        backup = ReadBackup(*this, VocabularyData(), ReadFileBytes(file));
    }
    if (!backup)
        return;
    // What the learner did on the screen since the backup goes into the plan that the backup replaces, not into the
    // backup: a screen left later would store its result and time into the restored plan.
    windowHost_.LeaveScreenThen([this, checked = std::make_shared<TCheckedBackup>(std::move(*backup))] {
        try {
            PutBackupInPlace(*checked);
        } catch (const Exception& error) {
            ShowExportError(error.Message());
        }
    });
}

void TSagiPlanForm::PutBackupInPlace(const TCheckedBackup& backup)
{
    const auto busy = Hourglass();
    // The frame goes on to a node of whatever plan there is.
    const TScopeExit openStored(
        [this] { OpenNode(FindNode(StoredCurrentNode()) ? FindNode(StoredCurrentNode()) : GetFirstPlanNode()); });
    ApplyBackup(*this, VocabularyData(), backup);
    // Change records of the old plan would be replayed on the new one. The plan saves itself whole, so that a save that
    // fails is made again at the next change rather than leaving that change to a record on the old plan's files.
    if (RunOptions().PlanDeltaFiles)
        RecordWholePlan();
    RefreshView();
}

void TSagiPlanForm::ExportWordFolder()
{
    const TPlanNode* focused = FocusedNode();
    const QString proposal = focused ? SafePathComponent(GetNodeCaption(focused)) + ".cds" : QString();
    const QString file =
        QFileDialog::getSaveFileName(this, DialogTitle(AppVocabularySaveCaption), JoinPath(DesktopFolder(), proposal));
    if (file.isEmpty())
        return;
    const auto busy = Hourglass();
    TSortedIDList ids;
    for (TPlanNode* word : CollectSelected(IsOfKind(inWord)))
        ids.Add(word->ID());
    DictionaryInterface().ExportEntries(ids, file);
}

void TSagiPlanForm::ImportWordFolder()
{
    const QString filter = Format("%s (*.cds);;%s (*.zip)", QString(GetAppText(AppiPodWords)).replace("|", "¦"),
                                  QString(GetAppText(AppVocabularyPlusAudio)).replace("|", "¦"));
    const QString file =
        QFileDialog::getOpenFileName(this, DialogTitle(AppVocabularyLoadCaption), DesktopFolder(), filter);
    if (file.isEmpty())
        return;
    const auto busy = Hourglass();
    TSortedIDList ids;
    DictionaryInterface().ImportArchive(ids, file);
    // Where the plan takes change files, it is stored with the new folder at once: it must name no word that the
    // stored dictionary lacks, however the Player ends.
    DictionaryInterface().Save();
    // A screen of the learner's words, or of the global dictionary, lists what was there before the import.
    if (const TPlanNode* folder = AddImportedWordFolder(*this, {ids.begin(), ids.end()}, ProcessMessages))
        RebuildScreenOf({folder->Parent(), GlobalDictionary()});
}

QString TSagiPlanForm::ChooseExportFolder(PlanCommand command)
{
    return QFileDialog::getExistingDirectory(this, WithoutMnemonics(menus_.Item(command).text()), DesktopFolder());
}

void TSagiPlanForm::ExportWordLists()
{
    const QString folder = ChooseExportFolder(PlanCommand::AudioExport);
    if (folder.isEmpty())
        return;
    const auto busy = Hourglass();
    TAudioExport exporter(*this);
    exporter.OnProgress = ProcessMessages;
    TNodeList folders;
    for (TPlanNode* node : SelectedNodes()) {
        if (node->Kind() == inWordFolder)
            folders.push_back(node);
    }
    exporter.ExportWordLists(folder, folders);
}

void TSagiPlanForm::ExportPlayerAudio()
{
    const QString folder = ChooseExportFolder(PlanCommand::PlayerExport);
    if (folder.isEmpty())
        return;
    RunExport([&](TAudioExport& exporter) { exporter.ExportPlayerAudio(folder, SelectedNodes()); });
}

void TSagiPlanForm::ExportAudio(bool trainerMode)
{
    const QString folder = ChooseExportFolder(trainerMode ? PlanCommand::AudioTrainer : PlanCommand::AudioExport);
    if (folder.isEmpty())
        return;
    if (!IsFolderWritable(folder))
        return ShowExportError(
            Format("Access denied. (Add %s to trusted sites!)", WithoutUserInfo(RunOptions().PortalHost)));
    ProcessMessages();
    RunExport([&](TAudioExport& exporter) { exporter.ExportAudio(folder, SelectedNodes(), trainerMode); });
}

void TSagiPlanForm::RunExport(const std::function<void(TAudioExport&)>& work)
{
    const auto busy = Hourglass();
    TAudioExport exporter(*this);
    exporter.OnProgress = ProcessMessages;
    exporter.OnMessage = ShowExportError;
    exporter.SilentMode = Baggage().Tagged;
    work(exporter);
}
