// The plan with its window: the tree with its columns, the filter pane above it, the help pane below, and the menus.
// Make it with CreateForm<TSagiPlanForm>(host), then build or load the plan, and call RefreshView and ArrangePanes.
#pragma once

#include "plan/model/PlanEditor.h"
#include "plan/model/SagiPlan.h"
#include "plan/window/PlanMenus.h"
#include "plan/window/PlanWindowHost.h"
#include "platform/gui/Form.h"

#include <QTimer>

class QSplitter;
class TAudioExport;
struct TCheckedBackup;
class TExamDefinitionViewer;
class TMenuHintWindow;
class QToolButton;
class TFilterPane;
class THelpPane;
class TPlanTreeView;
class TSearchForm;

class TSagiPlanForm : public TForm, public TSagiPlan
{
public:
    explicit TSagiPlanForm(IPlanWindowHost& host);
    ~TSagiPlanForm() override;

    // The face-lift layout adds some of the items to a menu of its own.
    TPlanMenus& Menus() { return menus_; }
    // Shows the hints of the items of the menu.
    void WatchMenuHints(QMenu& menu);
    // Its viewport takes wheel events.
    TPlanTreeView& CourseBuilderTree() const { return *tree_; }
    int HeaderHeight() const;

    void RefreshView();
    // Takes the pane's height from the learner's options.
    void ArrangePanes();
    int GetPlanPaneHeight() const;
    void SaveColumnLayout(TStream& stream) const;
    // Null leaves the default layout. So does one that cannot be read, which then throws, so that the learner's is
    // kept rather than saved over.
    void LoadColumnLayout(TStream* stream);
    // False while a window of the plan's own lies above it.
    bool CanShowPlan() const;

    void ShowFilteredBranch();
    void UpdateHelpTree();
    void HelpItemClick();
    void UpdateTexts();

protected:
    void Paint() override;
    void HandleMessage(TMessage& message) override;
    bool PreviewKey(QKeyEvent& event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box ends the screen on show, and with it the program.
    bool CloseQuery() override;

private:
    void StructureAboutToChange() override;
    void TreeChanged(TPlanChanges changes) override;
    void ScrollToNode(TPlanNode& node, Scroll how) override;
    void NodeShown(TPlanNode* node) override;
    void PlanReplaced() override;
    void SetBusy(bool busy) override;

    // The tool bar, the filter, the tree and the help below it, in one column.
    void CreatePanes();
    QWidget* CreateToolBar();
    void ConnectPanes();
    // Typing pauses and the run-time timer's steps.
    void SetUpTimers();
    void WatchAllMenuHints();
    void ApplyViewMode();
    void ShowNodeMenu(QPoint position);
    void BuildInsertInCompartmentMenu();

    void HandleNodeCommands();
    void HandleOptionCommands();
    void HandleTutorCommands();
    void HandleProgramCommands();
    void HandleExportCommands();
    void DefineExamItemClick();
    void OpenInternetMenuItem(int number);
    void RepaintAll();
    // Where the file dialogs start: the desktop, or the home folder when there is no desktop folder.
    static QString DesktopFolder();
    void BackupPlan();
    void RestorePlan();
    void PutBackupInPlace(const TCheckedBackup& backup);
    void ExportWordFolder();
    void ImportWordFolder();
    QString ChooseExportFolder(PlanCommand command);
    void ExportWordLists();
    void ExportPlayerAudio();
    void ExportAudio(bool trainerMode);
    void RunExport(const std::function<void(TAudioExport&)>& work);
    void CopySelection();
    void PasteNodes();
    void OpenHelp(const QString& topic);
    void ShowSearch();
    void ShowSortPicker();
    void ShowNotice(const QString& text, QPoint center, bool large);
    void ExportNodeDelta();
    TLanguage InterfaceLanguage() const;
    void ChangeLanguage(TLanguage language);
    // Puts the words away, with their row of the filter pane, while the learner's language is the one taught.
    void EnableDictionaryForLanguage();
    // Moves the plan's choice away from the words put away, or opens the word shown again once they are back.
    void SyncDictionaryLanguage();

    bool PlanMessageHook(QObject& receiver, QEvent& event);
    bool HandleTreeKey(const QKeyEvent& event);
    void HandleTesterKey(int key);
    void EnableTesterMode();
    void StepDisplayMode();

    IPlanWindowHost& windowHost_;
    TPlanEditor editor_{*this};
    TPlanMenus menus_{*this};
    QSplitter* splitter_ = nullptr;
    TFilterPane* filter_ = nullptr;
    TPlanTreeView* tree_ = nullptr;
    THelpPane* help_ = nullptr;
    TSearchForm* search_ = nullptr;
    TExamDefinitionViewer* examViewer_ = nullptr;
    std::unique_ptr<TMenuHintWindow> menuHint_;
    QToolButton* modeButton_ = nullptr;
    std::vector<std::pair<QToolButton*, QMenu*>> menuButtons_;
    QString typedWord_;
    QTimer incrementalTimer_;
    QTimer runTimer_;
    int displayMode_ = 0;
    // The plan pane's height from the learner's options, until the window is shown.
    int planPaneHeight_ = 0;
    TMessageHook hook_;
};
