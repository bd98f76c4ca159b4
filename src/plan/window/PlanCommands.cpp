// What the plan window's menus and keys do.
#include "plan/window/SagiPlanForm.h"

#include "base/CharClasses.h"
#include "base/TextSettings.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/program/Messages.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "plan/window/ExamDefinitionViewer.h"
#include "plan/window/FilterPane.h"
#include "plan/window/HeaderSortViewer.h"
#include "plan/window/PlanTreeView.h"
#include "plan/window/SearchSagiPlanDialog.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/StringList.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QToolTip>

namespace {

constexpr int NoticeMs = 2000;
constexpr int NoticeLift = 40;
// How far right of its folder's caption the exam definition window opens.
constexpr int ExamViewerIndent = 80;

// Nodes are pasted only in the run that copied them, since their IDs belong to this plan.
QString ClipboardFormat()
{
    return Format("application/x-brightfold-plan-nodes-%d", QCoreApplication::applicationPid());
}

bool ClipboardHasOwnNodes()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(ClipboardFormat());
}

auto IsOfKindNode(TSagiNodeType kind)
{
    return [kind](const TPlanNode* node) { return node->Kind() == kind; };
}

// What a word folder's incremental search takes: the letters and digits, and the signs that words have.
constexpr TCharSet IncrementalSearchChars =
    LettersAndDigits + " $&',-.@\x80\x86\x87\xA2\xA3\xA5\xAA\xB0\xB2\xB3\xB9\xBA";

bool IsInput(const QEvent& event)
{
    return event.isInputEvent() && event.type() != QEvent::MouseMove;
}

bool IsTesterChord(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.key() == Qt::Key_F12 && key.modifiers() == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
}

bool IsUntranslated()
{
    return ProjectInterface().GetTranslationLanguage() == ProjectInterface().GetCourseLanguage();
}

} // namespace

void TSagiPlanForm::HandleNodeCommands()
{
    using enum PlanCommand;
    menus_.Handle(NewFolder, [this] { editor_.NewFolder(); });
    menus_.Handle(NewTest, [this] {
        if (TPlanNode* parent = FocusedNode())
            editor_.AddFolder(*parent, true);
    });
    menus_.Handle(NewExam, [this] { editor_.NewFolder(); });
    menus_.Handle(NewWord, [this] { AddNewWord(); });
    menus_.Handle(DefineExam, [this] { DefineExamItemClick(); });
    menus_.Handle(Copy, [this] { CopySelection(); });
    menus_.Handle(Paste, [this] { PasteNodes(); });
    menus_.Handle(Delete, [this] { editor_.DeleteSelected(); });
    menus_.Handle(Reset, [this] { ResetSelected(); });
    menus_.Handle(InsertBookmark, [this] { editor_.SetBookmarks(true); });
    menus_.Handle(RemoveBookmark, [this] { editor_.SetBookmarks(false); });
    menus_.Handle(Review, [this] { ReviewSelectedWords(); });
    menus_.Handle(SortWords, [this] { ShowSortPicker(); });
    menus_.Handle(Debug, [this] { ExportNodeDelta(); });
    menus_.Handle(AddWords, [this] {
        const QPoint place = tree_->CaptionRect(FocusedNode()).center() - QPoint(0, NoticeLift);
        AddWordsOfSelection();
        if (Settings().FaceLiftStyle)
            ShowNotice(GetAppText(AppMsgWordInsertedMany), place, false);
    });
}

void TSagiPlanForm::HandleOptionCommands()
{
    using enum PlanCommand;
    const auto bindSwitch = [this](PlanCommand command, bool& option, std::function<void()> after = {}) {
        menus_.Item(command).setChecked(option);
        menus_.Handle(command, [this, command, &option, after = std::move(after)] {
            option = menus_.Item(command).isChecked();
            if (after)
                after();
        });
    };
    bindSwitch(FocusMouse, LearnerOptions().FocusMouseWindow);
    bindSwitch(Transcription, LearnerOptions().VideoTranscription);
    bindSwitch(Translate, ProjectInterface().Translated,
               [] { BroadcastMessage(AppMessage::SwitchLanguage, ProjectInterface().Translated); });
    bindSwitch(StayOnTop, LearnerOptions().StayOnTop, [this] {
        // Changing a window's flags hides it.
        setWindowFlag(Qt::WindowStaysOnTopHint, LearnerOptions().StayOnTop);
        show();
    });
    menus_.OnLanguage = [this](TLanguage language) { ChangeLanguage(language); };
}

void TSagiPlanForm::HandleTutorCommands()
{
    using enum PlanCommand;
    TTutorMode& mode = LearnerOptions().TutorMode;
    const auto setMode = [this, &mode](TTutorMode chosen) {
        mode = chosen;
        windowHost_.StopTutor();
    };
    if (menus_.Item(Tutor).isVisible() && !(Settings().EnableVideos && windowHost_.CourseHasVideo())) {
        menus_.Item(TutorVideo).setEnabled(false);
        mode = std::min(mode, tmAudio);
    }
    menus_.Item(Video).setChecked(mode != tmOff);
    menus_.Handle(Video, [this, setMode] { setMode(menus_.Item(Video).isChecked() ? tmVideo : tmOff); });
    for (const auto& [command, chosen] : {std::pair{TutorOff, tmOff}, {TutorAudio, tmAudio}, {TutorVideo, tmVideo}}) {
        menus_.Item(command).setChecked(mode == chosen);
        menus_.Handle(command, [setMode, chosen = chosen] { setMode(chosen); });
    }
}

void TSagiPlanForm::DefineExamItemClick()
{
    TPlanNode* exam = FocusedNode();
    if (!exam || !exam->Proxy.ExamExercises)
        return;
    if (exam->ChildCount() > 0) {
        if (ShowAppMessageBox(GetAppText(AppDeleteExamExercises), MessageIcon::Question, MessageButtons::YesNoCancel) !=
            MessageButton::Yes)
            return;
        const TUpdate update(*this, PlanChange::Structure);
        DeleteChildren(*exam);
        PropagateResults();
        RecordWholePlan();
    }
    if (CurrentScreen())
        CurrentScreen()->Rebuild();
    if (!examViewer_) {
        examViewer_ = new TExamDefinitionViewer(this);
        examViewer_->OnChanged = [this] {
            if (CurrentScreen())
                CurrentScreen()->Rebuild();
        };
        examViewer_->OnOpen = [this](TPlanNode& first) { MakeOnlySelected(first); };
        examViewer_->OnHelp = [this] { HelpItemClick(); };
    }
    examViewer_->Setup();
    examViewer_->Reset(*this, *exam);
    const QRect row = tree_->CaptionRect(exam);
    QPoint place(row.left() + ExamViewerIndent, row.top() + row.height() / 2);
    const QRect area = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - examViewer_->width())));
    place.setY(std::min(place.y(), std::max(area.top(), area.bottom() - examViewer_->height())));
    examViewer_->move(place);
    examViewer_->show();
}

void TSagiPlanForm::ShowSearch()
{
    if (!search_) {
        search_ = new TSearchForm(*this, this);
        search_->OnNodeChosen = [this](TPlanNode& node) {
            // A node of another branch is shown with its branch.
            if (Settings().FilterPaneEnabled)
                filter_->SyncFilterToNode(node);
            {
                const TUpdate update(*this);
                MakeFullyVisible(node);
                ClearSelection();
                SetSelected(node, true);
                SetFocusedNode(&node);
                // The tree scrolls when the update ends.
                ScrollToNode(node, Scroll::IntoView);
            }
        };
    }
    search_->show();
    search_->activateWindow();
}

void TSagiPlanForm::HandleProgramCommands()
{
    using enum PlanCommand;
    menus_.Handle(ShowCurrent, [this] { ShowCurrentItem(); });
    menus_.Handle(Search, [this] { ShowSearch(); });
    menus_.OnInternetEntry = [this](int number) { OpenInternetMenuItem(number); };
    menus_.Handle(Quit, [this] { windowHost_.RequestQuit(); });
    menus_.Handle(Help, [this] { HelpItemClick(); });
    menus_.Handle(Upload, [this] { windowHost_.UploadPlan(); });
    menus_.Handle(Info, [this] { windowHost_.ShowInformation(); });
    menus_.Handle(MainSetup, [this] { windowHost_.RunSetup({}); });
    menus_.Handle(NewsfeedSetup, [this] { windowHost_.RunSetup(Format("/INSTALL=%s", Settings().FeedSetupAlias)); });
    menus_.Handle(Special, [this] {
        const QString name = Format("Verbtabellen_%s.pdf", LanguageCode(ProjectInterface().GetCourseLanguage()));
        windowHost_.OpenDocument(ExtractFilePath(ProgramFileName()) + name);
    });
}

void TSagiPlanForm::OpenInternetMenuItem(int number)
{
    if (number < 1 || number > int(Settings().InternetMenuEntries.size()))
        return;
    const QStringList parts = InternetEntryParts(Settings().InternetMenuEntries[std::size_t(number - 1)]);
    if (parts.size() >= 2 && !parts[1].trimmed().isEmpty())
        // A web address goes to the learner's browser; a local file follows the rule for documents.
        windowHost_.OpenDocument(windowHost_.ExpandPortalUrl(parts[1].trimmed()));
}

void TSagiPlanForm::ShowNodeMenu(QPoint position)
{
    if (Settings().GlobalNodeMenuDisabled)
        return;
    using enum PlanCommand;
    const TNodeMenuState state = editor_.MenuState();
    menus_.UpdateVisibility();
    const std::pair<PlanCommand, bool> enabled[] = {
        {NewFolder, state.NewFolder},
        {NewTest, state.NewTest},
        {NewExam, state.NewExam},
        {NewWord, state.NewWord},
        {DefineExam, state.DefineExam},
        {Copy, state.Copy},
        {Paste, state.Paste && ClipboardHasOwnNodes()},
        {Delete, state.Delete},
        {Reset, state.Reset},
        {InsertBookmark, state.Unmarked > 0},
        {RemoveBookmark, state.Bookmarked > 0},
        {AddWords, state.AddWords},
        {Review, state.Review},
        {SortWords, state.SortWords},
        {InsertInCompartment, state.HasWords},
        {SaveNode, state.HasWords},
        {LoadNode, state.LoadNode},
        {WordList, std::ranges::any_of(SelectedNodes(), IsOfKindNode(inWordFolder))},
        {Print, state.HasWords != state.HasPrintableScreens},
        {BookPrint, state.HasPrintableScreens},
        {PrintCards, state.HasWords},
        {AudioExport, state.AudioExport},
        {AudioTrainer, state.AudioTrainer},
        {PlayerExport, state.PlayerExport}};
    for (const auto& [command, on] : enabled)
        menus_.Item(command).setEnabled(on);
    menus_.Item(Reset).setVisible(state.Reset || !Settings().GlobalResetDisabled);
    if (Settings().BookmarksEnabled) {
        menus_.Item(InsertBookmark).setText(GetAppText(state.Unmarked > 1 ? AppMenuInsertNotes : AppMenuInsertNote));
        menus_.Item(RemoveBookmark).setText(GetAppText(state.Bookmarked > 1 ? AppMenuDeleteNotes : AppMenuDeleteNote));
    }
    BuildInsertInCompartmentMenu();
    menus_.NodePopupMenu.popup(position);
    UpdateHelpTree();
}

void TSagiPlanForm::BuildInsertInCompartmentMenu()
{
    menus_.CompartmentMenu.clear();
    for (TPlanNode* box : IndexCardBoxes()) {
        menus_.CompartmentMenu.addAction(GetNodeCaption(box).replace("&", "&&"), this,
                                         [this, handle = TNodeHandle(box)] {
                                             if (handle.Get())
                                                 InsertInCompartment(*handle.Get());
                                         });
    }
}

void TSagiPlanForm::CopySelection()
{
    if (!editor_.MenuState().Copy)
        return;
    auto data = std::make_unique<QMimeData>();
    data->setData(ClipboardFormat(), QByteArray::fromStdString(editor_.SaveSelection()));
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void TSagiPlanForm::PasteNodes()
{
    if (editor_.MenuState().Paste && ClipboardHasOwnNodes())
        editor_.PasteIntoNode(QGuiApplication::clipboard()->mimeData()->data(ClipboardFormat()).toStdString());
}

void TSagiPlanForm::ShowSortPicker()
{
    TPlanNode* folder = FocusedNode();
    if (!folder || folder->Kind() != inWordFolder || folder->Proxy.SortDescriptor == NeverSorted)
        return;
    auto* picker = new THeaderSortViewer(folder->Proxy.SortDescriptor, this);
    picker->OnChange = [this, handle = TNodeHandle(folder)](const QString& descriptor) {
        if (TPlanNode* node = handle.Get()) {
            const TUpdate update(*this);
            node->Proxy.SortDescriptor = descriptor;
            RecordProperties(*node);
            ApplySortDescriptor(*node);
            // The folder's screen lists its folders in the order they had.
            RebuildScreenOf({node});
        }
    };
    picker->move(tree_->CaptionRect(folder).topLeft() + QPoint(4, -picker->height()));
    picker->show();
}

void TSagiPlanForm::ShowNotice(const QString& text, QPoint center, bool large)
{
    auto* notice = new QLabel(text, this, Qt::ToolTip);
    notice->setTextFormat(Qt::PlainText);
    notice->setPalette(QToolTip::palette());
    notice->setBackgroundRole(QPalette::ToolTipBase);
    notice->setForegroundRole(QPalette::ToolTipText);
    notice->setMargin(6);
    if (large)
        notice->setFont(ToQFont({"Arial", 20, FontStyle::Bold}));
    notice->adjustSize();
    notice->move(center - notice->rect().center());
    notice->show();
    QTimer::singleShot(NoticeMs, notice, &QObject::deleteLater);
}

void TSagiPlanForm::ExportNodeDelta()
{
    if (!FocusedNode())
        return;
    const std::string record = BuildDeltaRecord(*FocusedNode(), TChangeOperation::Update);
    QFileDialog dialog(this, {}, JoinPath(DesktopFolder(), "SagiPlan_Delta.xml"), "*.xml");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension still gives a file that opens as XML.
    dialog.setDefaultSuffix("xml");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SafeSave(dialog.selectedFiles().front(), record);
}

void TSagiPlanForm::HelpItemClick()
{
    const TCourseSettings& s = Settings();
    if (s.SagiPlanDocked && CurrentScreen())
        return OpenHelp(CurrentScreen()->GetHelpContext());
    OpenHelp(examViewer_ && examViewer_->isVisible() ? s.HelpContextExamOverview : s.HelpContextSagiPlan);
}

void TSagiPlanForm::OpenHelp(const QString& topic)
{
    BroadcastMessage(AppMessage::StopMedia);
    windowHost_.OpenHelp(topic);
}

void TSagiPlanForm::ChangeLanguage(TLanguage language)
{
    if (!CurrentScreen() || !CurrentScreen()->CanLeave())
        return menus_.UpdateTexts();
    ProjectInterface().SetTranslationLanguage(language);
    LearnerOptions().TranslationLanguage = language;
    TextpoolInterface().ClearAppTexts();
    TextpoolInterface().ReloadAppTexts();
    UpdateTexts();
    SetCaptionLanguage(InterfaceLanguage());
    // Before the screen is shown anew, so that a folder screen has the words' tile as the words now are.
    EnableDictionaryForLanguage();

    const TApplicationState state = FrameState().ApplicationState;
    // The exercise is read again in the new language, where the open screen shows it anew.
    if (state == asExercise)
        ExerciseInterface().SelectExercise(ExerciseInterface().Current().ID);
    else if (state == asQuery || state == asWordBrowse)
        OpenNode(FindNode(CurrentScreen()->NodeKey()));
    else if (state == asFolder || state == asWordFolder || state == asResults)
        CurrentScreen()->Rebuild();
    if (TPlanNode* compartment = FindSection(&TNodeProxy3::SortHold)) {
        CloseCardCompartment(nullptr);
        MakeOnlySelected(*compartment);
    }
    SyncDictionaryLanguage();
    UpdateHelpTree();
}

// Without a translation there is nothing to learn from word cards.
void TSagiPlanForm::EnableDictionaryForLanguage()
{
    TPlanNode* words = DictionaryFolder();
    if (!words)
        return;
    const TUpdate update(*this);
    const bool untranslated = IsUntranslated();
    words->Proxy.Disabled = untranslated;
    SetDisabled(*words, untranslated);
    RecordProperties(*words);
    if (untranslated)
        SetExpanded(*words, false);
    if (Settings().FilterPaneEnabled && filter_->SelectedBranch())
        filter_->FollowDictionary();
}

void TSagiPlanForm::SyncDictionaryLanguage()
{
    TPlanNode* words = DictionaryFolder();
    if (!words)
        return;
    const TUpdate update(*this);
    const bool untranslated = IsUntranslated();
    TPlanNode* shown = FindNode(CurrentScreen()->NodeKey());
    if (!words->Contains(shown))
        return;
    TPlanNode& course = *GetFirstPlanNode();
    if (untranslated)
        MakeOnlySelected(Settings().FilterPaneEnabled && course.FirstChild() != words ? *course.FirstChild() : course);
    else if (shown->Kind() == inWord)
        OpenNode(shown);
}

bool TSagiPlanForm::PlanMessageHook(QObject& receiver, QEvent& event)
{
    if (!tree_ || (&receiver != tree_ && &receiver != tree_->viewport()))
        return false;
    if (IsTesterChord(event) && !FrameState().DeveloperMode)
        EnableTesterMode();
    return Settings().NonInteractiveSP && IsInput(event);
}

bool TSagiPlanForm::PreviewKey(QKeyEvent& event)
{
    // The editor of a caption keeps its keys.
    if (event.type() != QEvent::KeyPress || tree_->isAncestorOf(QApplication::focusWidget()) != tree_->hasFocus())
        return false;
    if (FrameState().DeveloperMode && event.modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        HandleTesterKey(event.key());
    else if (event.key() == Qt::Key_F5)
        ShowCurrentItem();
    else if (auto* screen = dynamic_cast<QWidget*>(CurrentScreen()); screen && event.key() == Qt::Key_Escape)
        QCoreApplication::postEvent(screen, event.clone());
    else
        return false;
    return true;
}

bool TSagiPlanForm::HandleTreeKey(const QKeyEvent& event)
{
    using enum PlanCommand;
    const std::pair<QKeyCombination, PlanCommand> shortcuts[] = {
        {Qt::Key_Insert, NewFolder},  {Qt::CTRL | Qt::Key_Insert, NewWord}, {Qt::Key_Delete, Delete},
        {Qt::CTRL | Qt::Key_C, Copy}, {Qt::CTRL | Qt::Key_V, Paste},        {Qt::CTRL | Qt::Key_F, Search}};
    for (const auto& [keys, command] : shortcuts) {
        if (event.keyCombination() == keys) {
            menus_.Execute(command);
            return true;
        }
    }
    if (event.matches(QKeySequence::SelectAll)) {
        editor_.SelectSameKind();
        return true;
    }
    if (event.key() == Qt::Key_F3 && event.modifiers() == Qt::NoModifier && search_ && search_->FindAgain())
        return true;
    const QString typed = event.text();
    if (typed.size() != 1 || !WideCharInSet(typed.front(), IncrementalSearchChars) || !FocusedNode() ||
        FocusedNode()->Kind() != inWord)
        return false;
    incrementalTimer_.start();
    editor_.SelectWordFrom(typedWord_ += typed);
    return true;
}

void TSagiPlanForm::EnableTesterMode()
{
    FrameState().DeveloperMode = true;
    Settings().ReadOnlySP = Settings().NonInteractiveSP = Settings().GlobalNodeMenuDisabled = false;
    menus_.UpdateVisibility();
    menus_.UpdateTexts();
    QApplication::beep();
    ShowNotice("Fake Key enabled!", window()->geometry().center(), true);
}

void TSagiPlanForm::HandleTesterKey(int key)
{
    switch (key) {
    case Qt::Key_F2:
        throw Exception("Dummy!");
    case Qt::Key_F3:
        return runTimer_.isActive() ? runTimer_.stop() : runTimer_.start();
    case Qt::Key_F5:
        return StepDisplayMode();
    case Qt::Key_F7:
        ShowAppMessageBox(Format("%d exercises", CollectSelected(IsOfKind(inExercise)).size()),
                          MessageIcon::Information);
        return;
    case Qt::Key_F8:
        tree_->Model().ShowIDs = !tree_->Model().ShowIDs;
        ClearSelection();
        return SetFocusedNode(nullptr);
    case Qt::Key_F9:
    case Qt::Key_F10:
        return editor_.FillDemoResults(key == Qt::Key_F10);
    case Qt::Key_F11:
        return editor_.ClearSelectedTimes();
    default:
        return;
    }
}

// No fallback fonts, those of the translation language, and their modern forms.
void TSagiPlanForm::StepDisplayMode()
{
    constexpr int ModeCount = 3;
    displayMode_ = (displayMode_ + 1) % ModeCount;
    TextSettings().TextLanguage = displayMode_ == 0 ? LANG_NONE : ProjectInterface().GetTranslationLanguage();
    TextSettings().PreferModernFonts = displayMode_ == ModeCount - 1;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* control = dynamic_cast<TCustomControl*>(widget))
            control->Invalidate();
    }
    tree_->viewport()->update();
}
