// What the exercise screen may ask of any exercise, whatever its kind: its state, its result and its solution.
#pragma once

#include "base/images/Cursors.h"
#include "base/program/Messages.h"
#include "exercises/control/ControlMessages.h"
#include "platform/gui/Control.h"

#include <optional>

enum class ControlState : std::uint32_t
{
    InputClosed = 0x2,
    Finished = 0x4, // drawn grey
    Disabled = 0x8,
    Checked = 0x10,
    SilentCheck = 0x40, // a test: checking shows no errors
    BlinkPaused = 0x100,
    Solving = 0x400,
    SolutionShown = 0x800,
    AllRight = 0x1000,
    WarnedUnfinished = 0x2000,
    FreeTilesHidden = 0x4000, // a sentence exercise
    Changed = 0x10000
};
using TExerciseControlState = TFlags<ControlState>;

// What a click means. After solving, it plays the sentence or lets the learner speak it.
enum class TInputMode
{
    Answer,
    Listen,
    Speak
};
enum class TResultState
{
    None,
    Partly,
    Complete
};

struct TExerciseResult
{
    static constexpr int NotCounted = -1;

    int Total = 0;
    int Correct = 0;
    int Answered = NotCounted;
    // In percent. Without one, rate by Correct against Total.
    int Score = NotCounted;

    bool operator==(const TExerciseResult&) const = default;
};

class TBaseExerciseControl : public TCustomControl
{
public:
    explicit TBaseExerciseControl(QWidget* parent);

    TExerciseControlState State() const { return state_; }
    void SetState(TExerciseControlState state);
    void IncludeState(TExerciseControlState flags) { SetState(state_ | flags); }
    void ExcludeState(TExerciseControlState flags) { SetState(state_ - flags); }

    TInputMode InputMode() const { return inputMode_; }
    void SetInputMode(TInputMode mode);
    // In the preview the text shows with its answers filled in.
    bool Preview() const { return preview_; }
    void SetPreview(bool preview);
    TLanguage Language() const { return language_; }
    void SetLanguage(TLanguage language);
    // The cursor where nothing calls for another one; nothing for the arrow.
    void SetOwnCursor(std::optional<ProgramCursor> cursor);

    virtual TExerciseResult Evaluate() = 0;
    // How much has been answered, right or wrong.
    virtual TResultState GetResultState() = 0;
    bool IsSolved() { return GetResultState() == TResultState::Complete; }
    bool HasCorrectAnswers() { return GetResultState() != TResultState::None; }
    // Immediate fills in everything at once, without animation.
    bool Solve(bool immediate);
    // Ends a drag in progress.
    virtual void ReleaseMouse() {}
    // The learner does not want to watch the solution being filled in.
    virtual void ResetAnswers() {}

    // Fires once, at the first press of a mouse button.
    std::function<void()> OnChange;

protected:
    virtual void StateChanged(TExerciseControlState /*newFlags*/) { Invalidate(); }
    virtual bool ShowSolution(bool immediate) = 0;
    virtual void PreviewChanged() {}
    virtual void InputModeChanged() {}
    virtual void LanguageChanged() {}

    bool event(QEvent* event) override;
    void HandleMessage(TMessage& message) override;

    void DoFirstChange();
    std::int64_t SendToForm(AppMessage message, std::any data = {});
    void LookUp(const QString& word, const TRect& place);
    // The word of a tile's text that lies that far from the text's left edge.
    QString WordAt(const QString& text, int offset) const;
    void PlayTrack(char16_t letter, bool play, std::optional<TPoint> place = {});
    TRect RectOnScreen(const TRect& rect) const;

    std::optional<ProgramCursor> OwnCursor() const { return ownCursor_; }
    void ShowCursor(std::optional<ProgramCursor> cursor);
    // Paper gets the colours also of a finished exercise.
    bool IsGrayed() const { return state_.Has(ControlState::Finished) && !IsPaintingCopy(); }
    TColor Ink(TColor color) const { return IsGrayed() ? clSilver : color; }
    // Shows the course's author that the content does not fit.
    void MarkOverflow(const TRect& content, OverflowSource source);

private:
    TExerciseControlState state_;
    TInputMode inputMode_ = TInputMode::Answer;
    bool preview_ = false;
    TLanguage language_ = LANG_NONE;
    std::optional<ProgramCursor> ownCursor_;
};

// For an exercise without anything to answer.
class TNoneControl : public TBaseExerciseControl
{
public:
    using TBaseExerciseControl::TBaseExerciseControl;

    TExerciseResult Evaluate() override { return {0, 0, 0, 0}; }
    TResultState GetResultState() override { return TResultState::None; }

protected:
    bool ShowSolution(bool) override { return false; }
    void Paint() override;
};
