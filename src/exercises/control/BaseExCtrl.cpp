#include "exercises/control/BaseExCtrl.h"

#include "base/graphics/TextOutput.h"
#include "base/program/RunOptions.h"
#include "base/style/FontDefs.h"
#include "coursedata/course/Measures.h"
#include "platform/gui/Application.h"
#include "platform/gui/Form.h"

#include <QEvent>

TBaseExerciseControl::TBaseExerciseControl(QWidget* parent) : TCustomControl(parent)
{
    SetFont(GetFont(FontId::ExerciseText));
    setMouseTracking(true);
}

void TBaseExerciseControl::SetState(TExerciseControlState state)
{
    if (state != state_)
        StateChanged(state - std::exchange(state_, state));
}

void TBaseExerciseControl::SetInputMode(TInputMode mode)
{
    if (std::exchange(inputMode_, mode) != mode)
        InputModeChanged();
}

void TBaseExerciseControl::SetPreview(bool preview)
{
    if (std::exchange(preview_, preview) != preview)
        PreviewChanged();
}

void TBaseExerciseControl::SetLanguage(TLanguage language)
{
    language_ = language;
    LanguageChanged();
}

void TBaseExerciseControl::SetOwnCursor(std::optional<ProgramCursor> cursor)
{
    ownCursor_ = cursor;
    ShowCursor(cursor);
}

void TBaseExerciseControl::ShowCursor(std::optional<ProgramCursor> cursor)
{
    if (!cursor)
        cursor = ownCursor_;
    cursor ? setCursor(GetProgramCursor(*cursor)) : unsetCursor();
}

bool TBaseExerciseControl::Solve(bool immediate)
{
    IncludeState(ControlState::Solving);
    bool complete = false;
    try {
        complete = ShowSolution(immediate);
    } catch (...) {
        ExcludeState(ControlState::Solving);
        throw;
    }
    // One change, so that the control never sees the solution shown while it is still solving.
    SetState((state_ - ControlState::Solving) | ControlState::SolutionShown);
    return complete;
}

void TBaseExerciseControl::DoFirstChange()
{
    if (!OnChange || state_.Has(ControlState::Changed))
        return;
    state_.Include(ControlState::Changed);
    OnChange();
}

bool TBaseExerciseControl::event(QEvent* event)
{
    if (event->isInputEvent() && event->type() != QEvent::MouseMove && event->type() != QEvent::Enter)
        SendToForm(AppMessage::UserInput);
    return TCustomControl::event(event);
}

void TBaseExerciseControl::HandleMessage(TMessage& message)
{
    if (message.Is(AppMessage::CancelInteraction))
        ReleaseMouse();
}

std::int64_t TBaseExerciseControl::SendToForm(AppMessage message, std::any data)
{
    return SendMessage(FindParentForm(this), message, {}, std::move(data));
}

TRect TBaseExerciseControl::RectOnScreen(const TRect& rect) const
{
    return TRect::Bounds(ClientToScreen(rect.TopLeft()), rect.Size());
}

void TBaseExerciseControl::LookUp(const QString& word, const TRect& place)
{
    if (!word.isEmpty())
        SendToForm(AppMessage::LookUpWordAt, TDictLookUp{RectOnScreen(place), word});
}

QString TBaseExerciseControl::WordAt(const QString& text, int offset) const
{
    QString word =
        WordAtPixelOffset(text, offset, [this](const QString& part) { return UniGetTextExtent(Font(), part).Width; });
    WideKeepCharsInSet(word, WordChars);
    return word;
}

void TBaseExerciseControl::PlayTrack(char16_t letter, bool play, std::optional<TPoint> place)
{
    SendToForm(AppMessage::PlayTrack, TTrackRequest{letter, play, place ? *place + BoundsRect().TopLeft() : TPoint()});
}

void TBaseExerciseControl::MarkOverflow(const TRect& content, OverflowSource source)
{
    if (RunOptions().Tagged || IsPaintingCopy() || (content.Right <= width() && content.Bottom <= height()))
        return;
    Canvas().FrameRect(ClientRect(), clRed);
    PostMessage(MainForm(), AppMessage::ContentOverflow, source);
}

void TNoneControl::Paint()
{
    Canvas().FillRect(ClientRect(), clWhite);
    Canvas().DrawText("«empty»", ClientRect(), {TextFormat::SingleLine, TextFormat::Center, TextFormat::VCenter});
}
