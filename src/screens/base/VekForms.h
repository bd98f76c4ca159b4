// The base of every course screen. The frame makes one at a time with CreateForm, sets it up and shows it; the screen
// ends itself with a result code. The base has the timers, links, help, note and media handling that all screens share.
#pragma once

#include "base/VekTypes.h"
#include "base/program/Commands.h"
#include "plan/model/PlanHost.h"
#include "platform/gui/Form.h"
#include "screens/base/ScreenHost.h"

#include <QTimer>

#include <memory>

class TInstructionPanel;
class TMicroPlayer;
class TMultiLangText;
class TNavBar;
class TNoteWindow;
class TPlanNode;
class TVideoDisplay;
class TVocaroPanel;

inline constexpr int ClassicNavBarHeight = 18;

class TVekForm : public TForm, public ICourseScreen
{
public:
    static constexpr int IdleIntervalMs = 120'000;

    // It has the size of the layout.
    explicit TVekForm(IScreenHost& host, QWidget* parent = nullptr);
    ~TVekForm() override;

    // The node on show, stored by the screen's Setup.
    int ParentID = 0;
    int ID = 0;
    TPlanNodeKey NodeKey() const override { return {ParentID, ID}; }

    // The screen closes from the event loop, once none of its handlers is running. The last code counts.
    void CloseWithResult(ResultCode result) override;
    ResultCode ModalResult() const { return modalResult_; }
    bool IsClosing() const { return closing_; }
    bool CanLeave() override { return true; }
    // Called by the host while the screen closes.
    virtual void FormClose() {}
    // Receives AppMessage::ScreenClosed when the screen is destroyed.
    QPointer<QObject> FrameWindow;

    // A screen handles its own commands and passes on the rest. Those that leave the screen ask CanLeave.
    virtual void HandleCommand(Command command);
    virtual void ShowHelp();
    QString GetHelpContext() override;
    QString GetHelpKeyword() override { return {}; }
    int GetElapsedSeconds() override;
    void RestartIdleTimer()
    {
        if (!idleTimerFreed_)
            idleTimer_.start();
    }
    // For good: no idle comment plays, and no idle time is taken off the elapsed time.
    void FreeIdleTimer()
    {
        idleTimerFreed_ = true;
        idleTimer_.stop();
    }
    bool CountsIdleTime() const { return idleTimer_.isActive(); }

    // Writes what the screen keeps in its node, such as the note.
    virtual void StoreNodeData();
    // Shows or removes the note, as the node says.
    void InitializeForm() override;
    void PrepareShow() override {}
    void Rebuild() override { ClearNavBar(); }
    void ClearNavBar() override;
    void BuildNavBar() override;
    void AlignNavBar();
    virtual void UpdateTexts(TLanguage) {}
    virtual void ShowVocaroPanel();
    virtual bool HasVideoDisplay() const { return true; }
    virtual void HideOverlays();
    virtual void ShowOverlays();

    virtual void StopMedia(bool cancelQueued, bool stopAll);
    void StopComments(bool cancelQueued);
    virtual void StopActivity() {}
    virtual void CancelInteraction() {}
    virtual void ApplicationActiveChanged() {}
    virtual void ApplicationMinimized() {}
    virtual void ApplicationRestored() {}

    TNavBar& GetNavBar() const;
    TVideoDisplay& GetVideoDisplay() const;
    TVocaroPanel& GetVocaroPanel() const;
    // Children that a screen makes if it wants them.
    TInstructionPanel* InstructionPanel = nullptr;
    TMicroPlayer* MicroPlayer = nullptr;

protected:
    IScreenHost& Host() const { return host_; }
    TSagiPlan& Plan() const { return host_.Plan(); }
    // Null when the plan does not have the screen's node.
    TPlanNode* Node() const;

    // Runs a screen's set-up. A failure is reported, and leaves a navigation bar that leads elsewhere.
    void RunSetup(const std::function<void()>& setUp);
    void BuildEscapeNavBar();
    // Shows the instruction and the bar's captions in the language, as AdjustDisplayLanguage picks it.
    void ShowTexts(const TMultiLangText& instruction, TLanguage language);
    // The course's own still picture, in the video display while no video plays.
    void ShowCourseStill();
    // The base's key handling; then Escape, on a press, stops the comments and is handled.
    bool StopCommentsOnEscape(QKeyEvent& event);
    // Clears the bar, builds it and the texts again in the course's language, and listens for its commands.
    void RebuildBarAndTexts();
    // What the screens that list nodes and comments answer alike: a child node opens, and a comment plays again.
    // False for any other command.
    bool OpenChildOrPlayComment(Command command);
    // For the end of the set-up: PlayIntro follows shortly.
    void StartIntroTimer() { startTimer_.start(); }
    void StartRecognition();
    // The course's phrases for a command, or the given ones.
    void AddVoiceCommand(Command command);
    void AddVoiceCommand(Command command, const QStringList& phrases);
    // Has the recognizer take the commands added so far, and report them to HandleCommand.
    void ActivateVoiceCommands();

    // Wraps a callback for a player or the recognizer, so that it is dropped once the screen closes.
    template <class Callback>
    auto WhileOpen(Callback callback)
    {
        return [screen = QPointer(this), callback = std::move(callback)]<class... Arguments>(
                   Arguments&&... arguments) -> std::enable_if_t<std::is_invocable_v<const Callback&, Arguments...>> {
            if (screen && !screen->closing_)
                callback(std::forward<Arguments>(arguments)...);
        };
    }

    virtual int GetContentID() const { return 0; }
    virtual TLanguage GetScreenLanguage() const;
    virtual void PlayIntro() {}
    virtual void PlayIdleComment();
    virtual QString GetIdleCommentName() const { return {}; }
    virtual bool IsWaitingForInput() const { return true; }
    void IdleTimerTick();
    // The first step of closing; false keeps the screen open.
    virtual bool FormCloseQuery() { return true; }

    // Classic layout.
    virtual TRect GetNavBarRect() const;
    // Where the navigation bar ends: before the scroll bar of a window of its own that is too low for the screen, where
    // that bar lies over the screen.
    int NavBarRight() const;
    virtual TRect GetVocaroPanelRect() const;

    // Calls PaintBackground in the face-lift layout, and PaintScreen in the classic one.
    void Paint() override;
    virtual void PaintScreen() {}
    virtual void PaintBackground();
    virtual void CreateBackground();
    // Draws on the content panel, whose top is ContentPanelTop.
    virtual void DrawBackgroundContent(TBitmap&) {}
    virtual TColor GetBackgroundColor() const { return clWhite; }
    // For the classic layout: the plain ground with the bar's band along its top.
    void DrawClassicGround(TCanvas& canvas, TColor color) const;
    // Also classic: the rules or the band around the instruction, as the folder and exercise screens draw them: the
    // rules outside the dark styles, the band in the start group and the dark styles.
    void DrawClassicHeader(TCanvas& canvas) const;
    // The two fading rules beside the tutor, under it and under the voice-command panel.
    void DrawHeaderRules(TCanvas& canvas) const;
    // The band under the bar beside the tutor, closed by a rule across the screen under the tutor.
    void DrawHeaderBand(TCanvas& canvas) const;
    TBitmap Background;

    void AfterConstruction() override;
    void BeforeDestruction() override;
    // AppMessage::LinkCommand carries the link as a QString.
    void HandleMessage(TMessage& message) override;
    bool PreviewKey(QKeyEvent& event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The close box asks CanLeave, and ends the screen with ResultCode::Close.
    void closeEvent(QCloseEvent* event) override;

private:
    TScreenParts& Parts() const;
    void AttachParts();
    void CloseOnResult();
    void CloseByLearner();
    void SwitchLanguage(bool translated);
    void ShowNavOptionsMenu(const TRect& itemRect);
    void CreateNoteWindow(const TPlanNode& node);

    IScreenHost& host_;
    std::unique_ptr<TScreenParts> ownParts_;
    std::unique_ptr<TNoteWindow> noteWindow_;
    ResultCode modalResult_ = ResultCode::None;
    bool closing_ = false;
    bool painted_ = false;
    std::int64_t startTime_;
    std::int64_t idleTime_ = 0;
    bool idleTimerFreed_ = false;
    QTimer idleTimer_;
    QTimer startTimer_;
};

// The language in which a screen shows its texts when it is asked for that one.
TLanguage AdjustDisplayLanguage(TLanguage language);
