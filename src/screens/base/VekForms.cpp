#include "screens/base/VekForms.h"

#include "base/BFMisc.h"
#include "base/DebugIF.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/program/Messages.h"
#include "coursedata/course/AppIF.h"
#include "coursedata/course/PrjIF.h"
#include "media/players/Players.h"
#include "media/tutor/VidMgr.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Clock.h"
#include "platform/gui/Application.h"
#include "screens/base/LinkCommands.h"
#include "screens/base/NavItems.h"
#include "screens/base/ScreenParts.h"
#include "widgets/InstructionPanel.h"
#include "widgets/MicroPlayer.h"
#include "widgets/NoteWindow.h"

#include <QKeyEvent>

namespace {

constexpr int IntroDelayMs = 200;
// How a note's line breaks are kept in the plan.
constexpr char StoredLineBreak[] = "\\n";
// Where a new note stands: near the top right corner.
constexpr TSize NewNoteSize{170, 70};
constexpr int NewNoteRightGap = 2;
constexpr int NewNoteTop = 19;

} // namespace

TVekForm::TVekForm(IScreenHost& host, QWidget* parent) : TForm(parent), host_(host), startTime_(GetTickCount())
{
    resize(Settings().ContentClientWidth, Settings().ContentClientHeight);
    setFocusPolicy(Qt::ClickFocus);
    if (IScreenRecognizer* recognizer = host.Recognizer())
        recognizer->ResetForScreen();

    startTimer_.setSingleShot(true);
    startTimer_.setInterval(IntroDelayMs);
    startTimer_.callOnTimeout(WhileOpen([this] { PlayIntro(); }));
    idleTimer_.callOnTimeout(WhileOpen([this] { IdleTimerTick(); }));
    idleTimer_.start(IdleIntervalMs);

    if (!Settings().FaceLiftStyle)
        ownParts_ = std::make_unique<TScreenParts>(host, this);
    VideoManager().SetPlaybackEnabled(!FrameState().PlanFolderPrinting);
}

TVekForm::~TVekForm()
{
    TracePoint("TVekForm.Destroy #1");
    PostMessage(FrameWindow, AppMessage::ScreenClosed);
}

void TVekForm::AfterConstruction()
{
    AttachParts();
}

void TVekForm::BeforeDestruction()
{
    closing_ = true;
    if (IScreenRecognizer* recognizer = host_.Recognizer())
        recognizer->DetachFromScreen();
    ClearNavBar();
    GetVideoDisplay().SetScreen(nullptr);
}

TPlanNode* TVekForm::Node() const
{
    return Plan().FindNode(ParentID, ID);
}

void TVekForm::RunSetup(const std::function<void()>& setUp)
{
    try {
        setUp();
    } catch (const std::exception& error) {
        HandleException(error);
        if (Background.IsEmpty())
            TVekForm::CreateBackground();
        BuildEscapeNavBar();
    }
}

void TVekForm::CloseWithResult(ResultCode result)
{
    if (std::exchange(modalResult_, result) != result && result != ResultCode::None)
        PostMessage(this, AppMessage::ModalResult);
}

// One that comes while the screen already closes, as from under a message box of its close, takes the place of the code
// it closes with: the screen is leaving anyway, and what a close asks, the frame's close step asks.
void TVekForm::CloseByLearner()
{
    if (closing_ || (CanLeave() && host_.ConfirmClose()))
        CloseWithResult(ResultCode::Close);
}

void TVekForm::closeEvent(QCloseEvent* event)
{
    event->ignore();
    CloseByLearner();
}

void TVekForm::CloseOnResult()
{
    if (closing_ || modalResult_ == ResultCode::None)
        return;
    TracePoint("TVekForm.WMModalResult #1");
    closing_ = true;
    // A screen that refuses to close, or fails to store its data, stays usable.
    bool stored = false;
    const TScopeExit stayOpen([&] {
        if (!stored) {
            closing_ = false;
            modalResult_ = ResultCode::None;
        }
    });
    if (IScreenRecognizer* recognizer = host_.Recognizer())
        recognizer->Stop();
    if (!FormCloseQuery())
        return;
    StoreNodeData();
    StopComments(false);
    VideoManager().Finish();
    host_.HandleOnClose(*this);
    stored = true;
    TracePoint("TVekForm.WMModalResult #2");
    host_.HandleOnDestroy(*this);
}

void TVekForm::HandleMessage(TMessage& message)
{
    switch (message.Id<AppMessage>()) {
    case AppMessage::ModalResult:
        WhenNotBusy([this] { CloseOnResult(); });
        break;
    case AppMessage::StopMedia:
        StopMedia(true, true);
        break;
    case AppMessage::UserInput:
        RestartIdleTimer();
        break;
    case AppMessage::LinkCommand:
        ExecuteLinkCommand(host_, message.Data<QString>());
        break;
    case AppMessage::SwitchLanguage:
        SwitchLanguage(message.Param<bool>());
        break;
    default:
        break;
    }
}

void TVekForm::HandleCommand(Command command)
{
    switch (command) {
    case Command::Help:
        ShowHelp();
        break;
    case Command::Close:
        CloseByLearner();
        break;
    case Command::Home:
    case Command::ThumbnailModeOn:
    case Command::ThumbnailModeOff:
        SendMessage(MainForm(), AppMessage::ScreenCommand, command);
        break;
    case Command::Up:
    case Command::Previous:
    case Command::Next:
    case Command::FirstNode:
        if (CanLeave())
            CloseWithResult(ToResultCode(command));
        break;
    default:
        break;
    }
}

bool TVekForm::PreviewKey(QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    RestartIdleTimer();
    IScreenRecognizer* recognizer = host_.Recognizer();
    const bool plus = event.key() == Qt::Key_Plus || event.key() == Qt::Key_Equal;
    if (recognizer && event.modifiers().testFlag(Qt::ControlModifier) && (plus || event.key() == Qt::Key_Minus))
        recognizer->SetActive(plus);
    return false;
}

void TVekForm::mousePressEvent(QMouseEvent*)
{
    RestartIdleTimer();
}

void TVekForm::ShowHelp()
{
    if (!Settings().Help)
        return;
    StopMedia(false, true);
    host_.OpenHelp(GetHelpContext());
}

QString TVekForm::GetHelpContext()
{
    const TNodeProxy3* proxy = TSagiPlan::GetProxy(Plan().FindNode(ParentID, GetContentID()));
    return proxy ? proxy->HelpContext : QString();
}

int TVekForm::GetElapsedSeconds()
{
    return int(std::max<std::int64_t>(GetTickCount() - startTime_ - idleTime_, 0) / 1000);
}

void TVekForm::IdleTimerTick()
{
    if (!IsWaitingForInput())
        return;
    idleTime_ += IdleIntervalMs;
    if (ApplicationIsActive())
        PlayIdleComment();
}

void TVekForm::PlayIdleComment()
{
    if (Settings().InactiveHandling && LearnerOptions().TutorMode == tmVideo)
        VideoManager().PlaySequence(JoinNonEmptyComma({Settings().VideoGags, GetIdleCommentName()}));
}

void TVekForm::StopComments(bool cancelQueued)
{
    VideoManager().Cancel(cancelQueued);
    StopVideoPlayback();
}

void TVekForm::StopMedia(bool cancelQueued, bool stopAll)
{
    StopComments(cancelQueued);
    if (stopAll) {
        ReleaseOggVideo();
        GetVideoDisplay().Invalidate();
    }
    StopWave();
    GetSlowPlayer().Stop();
    GetAudioPlayer().Stop(true);
    // A comment that was cut off in silence reports no end.
    GetVideoDisplay().HideTranscription();
    if (MicroPlayer)
        MicroPlayer->StopPlayer();
}

void TVekForm::StartRecognition()
{
    if (IScreenRecognizer* recognizer = host_.Recognizer())
        recognizer->Start();
}

void TVekForm::AddVoiceCommand(Command command)
{
    AddVoiceCommand(command, GetAppControlList().GetCommands(command));
}

void TVekForm::AddVoiceCommand(Command command, const QStringList& phrases)
{
    if (IScreenRecognizer* recognizer = host_.Recognizer())
        recognizer->AddCommands(phrases, command);
}

void TVekForm::ActivateVoiceCommands()
{
    if (IScreenRecognizer* recognizer = host_.Recognizer()) {
        recognizer->SetCommandEvent(WhileOpen([this](Command command) { HandleCommand(command); }));
        recognizer->CommandsChanged();
    }
}

TLanguage TVekForm::GetScreenLanguage() const
{
    return ProjectInterface().GetCourseLanguage();
}

void TVekForm::SwitchLanguage(bool translated)
{
    const TLanguage language = translated ? ProjectInterface().GetTranslationLanguage() : GetScreenLanguage();
    UpdateTexts(language);
    GetVideoDisplay().UpdateTranscription(language);
}

TLanguage AdjustDisplayLanguage(TLanguage language)
{
    const TCourseSettings& settings = Settings();
    const TProjectInterface& project = ProjectInterface();
    if (settings.NoTranslations)
        return project.GetCourseLanguage();
    const bool translated = settings.TranslatedInterface || settings.TranslatedText ||
                            settings.FirstInstructionTranslated || project.Translated;
    return translated ? project.GetTranslationLanguage() : language;
}

void TVekForm::InitializeForm()
{
    TracePoint("TVekForm.InitializeForm #1");
    if (const TPlanNode* node = Node()) {
        if (!node->Proxy.GetBookmarkVisible())
            noteWindow_.reset();
        else if (!noteWindow_)
            CreateNoteWindow(*node);
    }
    TracePoint("TVekForm.InitializeForm #2");
}

void TVekForm::CreateNoteWindow(const TPlanNode& node)
{
    const TNodeProxy3& note = node.Proxy;
    // The stored numbers may be anything, and the note has to stay within reach.
    const TSize size{std::clamp(note.BookmarkWidth, 0, width()), std::clamp(note.BookmarkHeight, 0, height())};
    const TPoint place{std::clamp(note.BookmarkLeft, 0, width() - size.Width),
                       std::clamp(note.BookmarkTop, 0, height() - (note.GetBookmarkCollapsed() ? 0 : size.Height))};
    noteWindow_ = std::make_unique<TNoteWindow>(this);
    noteWindow_->SetBounds(size.IsEmpty()
                               ? TRect::Bounds({width() - NewNoteSize.Width - NewNoteRightGap, NewNoteTop}, NewNoteSize)
                               : TRect::Bounds(place, size));
    noteWindow_->SetText(QString(note.BookmarkText).replace(StoredLineBreak, "\n"));
    noteWindow_->SetCollapsed(note.GetBookmarkCollapsed());
    noteWindow_->SetStamp(note.BookmarkDate);
    noteWindow_->OnMoving = [this] { StopActivity(); };
    ShowOverlays();
}

void TVekForm::StoreNodeData()
{
    TPlanNode* node = Node();
    if (!noteWindow_ || !node || !node->Proxy.GetBookmarkVisible())
        return;
    const TPlanTree::TUpdate update(Plan());
    TNodeProxy3& note = node->Proxy;
    note.SetBookmarkCollapsed(noteWindow_->Collapsed());
    note.BookmarkLeft = noteWindow_->x();
    note.BookmarkTop = noteWindow_->y();
    note.BookmarkWidth = noteWindow_->width();
    note.BookmarkHeight = noteWindow_->ExpandedHeight();
    note.BookmarkText = noteWindow_->Text().replace("\n", StoredLineBreak);
    Plan().RecordProperties(*node);
}

void TVekForm::HideOverlays()
{
    if (noteWindow_)
        noteWindow_->hide();
}

void TVekForm::ShowOverlays()
{
    if (noteWindow_) {
        noteWindow_->show();
        noteWindow_->raise();
    }
}

void TVekForm::ShowCourseStill()
{
    GetVideoDisplay().LoadStillPicture(AnsiToWide(ProjectInterface().GetVideoStill()));
}

void TVekForm::ShowTexts(const TMultiLangText& instruction, TLanguage language)
{
    language = AdjustDisplayLanguage(language);
    InstructionPanel->SetInstruction(instruction.GetStrings(language));
    UpdateNavBarTexts(GetNavBar(), language);
}

bool TVekForm::StopCommentsOnEscape(QKeyEvent& event)
{
    TVekForm::PreviewKey(event);
    if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_Escape)
        return false;
    StopComments(true);
    return true;
}

bool TVekForm::OpenChildOrPlayComment(Command command)
{
    if (IsChildNode(command))
        CloseWithResult(ToResultCode(command));
    else if (command == Command::RepeatComment || command == Command::RepeatCommentTranslated)
        VideoManager().Play(command == Command::RepeatCommentTranslated);
    else
        return false;
    return true;
}

void TVekForm::RebuildBarAndTexts()
{
    TVekForm::Rebuild();
    BuildNavBar();
    UpdateTexts(ProjectInterface().GetCourseLanguage());
    ActivateVoiceCommands();
}
