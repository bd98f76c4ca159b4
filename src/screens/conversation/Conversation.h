// The screen for a conversation with a filmed partner. Each unit plays a story in which the partner speaks, then
// listens: the learner answers aloud, and the partner reacts, goes on to the next unit or asks again. While the partner
// listens the picture swings between the video's loop markers, and each video fades into the next.
#pragma once

#include "screens/base/VekForms.h"
#include "screens/conversation/ConversationUnit.h"
#include "vorbeo/Vorbeo.h"

#include <QTimer>

#include <optional>

class TVideoControl;

class TConversationForm : public TVekForm
{
public:
    static constexpr int StartDelayMs = 250;
    static constexpr int SilenceMs = 10'000;

    using TVekForm::TVekForm;

    void Setup(int parentID, int id);

    ConversationState State() const { return state_; }
    int CurrentUnit() const { return currentUnit_; }
    int UnitCount() const;
    bool Playing() const { return playing_; }
    // The conversation is about to begin by itself.
    bool StartPending() const { return startTimer_.isActive(); }
    // The video being played, as it was opened, with its loop markers.
    const QString& OpenedVideo() const { return openedVideo_; }
    VorbeoHandle VideoHandle() const { return videoHandle_; }

    void HandleCommand(Command command) override;
    QString GetHelpContext() override;
    void BuildNavBar() override;
    void UpdateTexts(TLanguage language) override;
    void StopMedia(bool cancelQueued, bool stopAll) override;
    void ApplicationActiveChanged() override;
    bool HasVideoDisplay() const override { return false; }
    void HideOverlays() override;
    void ShowOverlays() override;

    // For the video window.
    const TBitmap& StillPicture() const { return stillPicture_; }
    // Where no picture has come yet.
    TColor GetBackgroundColor() const override;

protected:
    void AfterConstruction() override;
    void BeforeDestruction() override;
    void PlayIdleComment() override {}
    TRect GetNavBarRect() const override;
    void PaintScreen() override;
    void HandleMessage(TMessage& message) override;
    bool PreviewKey(QKeyEvent& event) override;

private:
    // No failure leaves a handler of the screen's; it is shown, and the screen stays open.
    static void Guarded(const std::function<void()>& action);
    void BuildClassicNavBar();
    void BuildFaceLiftNavBar();
    void UpdateMediaButtons();
    void StartTimerTick();

    void StartUnit(bool withStory);
    void LoadUnit();
    const TConversationUnit& Unit() const;
    void SetState(ConversationState state);
    void EnterWithoutStep(ConversationState state);
    void Step();
    void React(const TReaction& reaction);
    void NextUnit(bool withStory);
    void PreviousUnit(bool withStory);
    void LastUnit(bool withStory);
    void EndConversation();
    void PlayDefault();
    void Suspend();
    void PauseConversation();
    void StopAtUnreadableUnit();

    void BuildRecognizer();
    void AnswerRecognized(int item, float confidence);
    void StopRecognition();
    void ResetRecognizer();
    void SilenceDisable();
    void SilenceEnable();
    void SilenceRestart();
    void SilenceTimeout();

    void OpenVideo(const QString& name);
    QString WithLoopMarkers(const QString& name) const;
    void ConfigureVideo();
    void VideoNotified(VorbeoHandle handle);
    void VideoEnded();
    void CloseVideo();
    void StopVideo();

    QTimer startTimer_;
    QTimer silenceTimer_;
    TVideoControl* videoControl_ = nullptr;
    TBitmap stillPicture_;

    int currentUnit_ = 0;
    ConversationState state_ = ConversationState::None;
    ConversationState nextState_ = ConversationState::None;
    // The number of the latest state change; a step that was posted for an earlier one has nothing left to do.
    std::int64_t stateChange_ = 0;
    QString videoName_;
    QString openedVideo_;
    bool silenceWatchOff_ = true;
    std::optional<TConversationUnit> unit_;
    bool notified_ = false;
    bool playing_ = false;
    bool notifyInstalled_ = false;
    VorbeoHandle videoHandle_ = 0;
};
