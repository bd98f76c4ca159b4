// The screen for a dialogue: a picture story whose lines are shown in speech bubbles and spoken one after the other.
// An interactive one stops at each line that has wrong alternatives, and lets the learner choose.
#pragma once

#include "coursedata/course/DlgIF2.h"
#include "screens/base/VekForms.h"
#include "screens/dialogue/Bubble.h"

class TErrorViewer;
class TSmartPitch;
class TWideEditorControl;

// The words of a line as the learner says them: no marks, no tags, and only words that can be spoken.
QString PrepareRecognitionText(QString text);

class TDialogForm : public TVekForm
{
public:
    static constexpr int NoChoice = -1;

    // The recognizer knows a choice by its code: the right line's, or that of a wrong alternative.
    static constexpr int RightCode = 1;
    static constexpr int FirstWrongCode = 2;
    static constexpr int SpeechChoiceDelayMs = 1000;

    struct TChoice
    {
        TMultiLangText Text;
        int Code = RightCode;
        bool IsRight = false;
        std::string ErrorKey{};
        QString Comment{};
    };

    using TVekForm::TVekForm;

    void Setup(int parentID, int id, bool interactive);

    int CurrentTrack() const { return currentTrack_; }
    bool Playing() const { return playing_; }
    // A line that was said waits a moment before the dialogue goes on.
    bool WaitsToGoOn() const { return speechChoiceTimer_.isActive(); }
    const std::optional<TBubble>& Bubble() const { return bubble_; }
    // The current line, shuffled among its wrong alternatives.
    const std::vector<TChoice>& Choices() const { return choices_; }

    // For printing: the tracks, and a track's picture in its pixels with its bubble and text, or in the face-lift
    // layout, which prints the text below, only with the bubble's tail.
    int TrackCount() const { return int(tracks_.size()); }
    const TMultiLangText& TrackText(int index) const { return tracks_.at(index).Text; }
    void DrawBubble(TBitmap& bitmap, int index);

    void HandleCommand(Command command) override;
    void ShowHelp() override;
    QString GetHelpContext() override;
    void PrepareShow() override;
    void BuildNavBar() override;
    void UpdateTexts(TLanguage language) override;
    void StopMedia(bool cancelQueued, bool stopAll) override;
    void ApplicationActiveChanged() override;
    void FormClose() override;
    // Black, so that the face-lift panel frames the scene as a stage.
    TColor GetBackgroundColor() const override { return clBlack; }

protected:
    void AfterConstruction() override;
    void PlayIntro() override;
    TRect GetNavBarRect() const override;
    TRect GetVocaroPanelRect() const override;
    void Paint() override;
    void PaintScreen() override;
    void HandleMessage(TMessage& message) override;
    bool PreviewKey(QKeyEvent& event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void LoadDialog();
    void AddVoiceCommands();
    void BuildClassicNavBar();
    void BuildFaceLiftNavBar();
    int LastTrack() const { return int(tracks_.size()) - 1; }

    void ShowTrack(int index);
    TBitmap TrackPicture(const TTrack& track) const;
    void LoadTrackPicture(const TTrack& track);
    void HideBubble();
    void BuildBubble(int index);
    void BuildChoices(const TTrack& track);
    void SetTextVisible(bool visible);
    void PaintBubbles(TCanvas& canvas, const TBubble& bubble);
    void DrawChoices(TCanvas& canvas, const TBubble& bubble);
    static QString LineText(const TMultiLangText& text, TLanguage language);
    QString ShownText(const TMultiLangText& text) const;
    // On the screen a text too long for its box is framed in red, for the course's author; never on paper.
    void DrawBubbleText(TCanvas& canvas, const QString& text, const TRect& rect, bool marksOverflow = true);
    // Choices are offered in the speaker's bubble.
    bool OffersChoices() const { return choices_.size() > 1; }
    int ChoiceAt(TPoint point) const;
    // It plays on, or a line that was said waits to: no choice is open then.
    bool GoesOn() const { return playing_ || WaitsToGoOn(); }
    bool IsOnEye(TPoint point) const;
    bool RepeatsAt(TPoint point) const;
    void SelectChoice(int index, bool fromSpeech = false);
    void ItemRecognized(int item, float confidence);
    void ExplainChoice(const TChoice& choice);

    void SetPlaying(bool playing);
    void Play(bool withAudio = true);
    void PlayTrack(int index, bool withAudio);
    void StartAudio(const TTrack& track);
    void TrackAudioDone();
    void PauseIfAudioBrokeOff();
    void AdvanceTimerTick();
    void PauseDialog(bool withComment = false);
    void StepTo(int index);
    void RestartDialog();
    void RepeatTrack();
    void UpdateMediaButtons(bool sounding);

    static bool pictureMode_;

    TSmartPitch* speedSlider_ = nullptr;
    TWideEditorControl* textRenderer_ = nullptr;
    TErrorViewer* errorViewer_ = nullptr;
    QTimer advanceTimer_;
    // The player also reports the stop of a line that another is about to replace, so the check comes a moment later.
    QTimer audioCheckTimer_;
    // A line chosen by voice is not heard again: after a moment the dialogue goes on.
    QTimer speechChoiceTimer_;

    TTrackList tracks_;
    int defaultDelay_ = 0;
    bool interactive_ = false;
    TLanguage textLanguage_ = LANG_NONE;
    bool textVisible_ = true;

    int currentTrack_ = 0;
    // The dialogue goes on by itself.
    bool playing_ = false;
    // It does, or one line is being repeated.
    bool sounding_ = false;

    TRect pictureRect_;
    std::string pictureName_;
    TBitmap picture_;
    std::optional<TBubble> bubble_;
    std::vector<TChoice> choices_;
    int selectedChoice_ = NoChoice;
};
