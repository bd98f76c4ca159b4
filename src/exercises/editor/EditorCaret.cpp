// The editor's caret, its selection and its focus.
#include "exercises/editor/DisplayList.h"
#include "exercises/editor/EditorW2.h"

#include "base/CharClasses.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace {

// A menu or another window has the keyboard for a while, but the control stays the active one of its own window.
bool IsPassingFocusChange(const QFocusEvent& event)
{
    return event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason;
}

} // namespace

void TWideEditorControl::SetCaretPos(int pos, TCaretOptions options)
{
    pos = std::clamp(pos, 0, TextLength());
    nextMarkup_ = 0;
    caretAtLineEnd_ = options.Has(CaretOption::AtLineEnd) && pos > 0;
    if (caretAtLineEnd_ && IsLineBreakChar(document_.At(pos - 1))) {
        caretAtLineEnd_ = false;
        --pos;
    }
    const bool moved = std::exchange(caret_, pos) != pos;
    if (!selecting_ && !options.Has(CaretOption::KeepSelection))
        StoreSelection(pos, pos);

    MeasureCaret();
    if (options.Has(CaretOption::SetPreferredX))
        preferredX_ = caretBounds_.Left;
    if (hasFocus() && CanSelect() && updateCount_ == 0 && !options.Has(CaretOption::NoScroll))
        ScrollCaretIntoView();
    ShowCaret();

    ReportAttributes(caret_, caret_);
    if (moved && options.Has(CaretOption::CheckSpell))
        FinishTypedWord();
    UpdateAnchorState();
}

// A layout that is still due measures the caret when it runs.
void TWideEditorControl::MeasureCaret()
{
    if (layoutDue_)
        return;
    const int pos = caretAtLineEnd_ ? caret_ - 1 : caret_;
    const TCharInfo info = displayList_->CharGeometry(pos);
    const TEditorFont& font = *displayList_->ItemAtChar(pos).Font;
    caretBounds_ = TRect::Bounds(info.X + (caretAtLineEnd_ ? info.Width : 0), info.Baseline - font.Ascent, CaretWidth,
                                 font.Ascent + font.Descent);
}

TRect TWideEditorControl::CaretRect() const
{
    const TPoint origin = TextArea().TopLeft() - offset_;
    return caretBounds_.Offset(origin.X, origin.Y);
}

// Starts the caret's blinking anew, or hides it where it has no business.
void TWideEditorControl::ShowCaret()
{
    caretLit_ = hasFocus() && CanSelect() && Selection().IsEmpty();
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (caretLit_ && flashTime > 0)
        blinkTimer_.start(flashTime / 2);
    else
        blinkTimer_.stop();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    QWidget::update();
}

void TWideEditorControl::ReportAttributes(int formatPos, int tagPos)
{
    if (OnAttributeChange)
        OnAttributeChange(GetCharFormat(formatPos), !IsSelectionUniform());
    Notify(OnMarkupTagChange, document_.MarkupTagAt(tagPos));
}

void TWideEditorControl::StoreSelection(int anchor, int caret)
{
    if (anchor != caret || selStart_ != selEnd_)
        Invalidate();
    selStart_ = anchor;
    selEnd_ = caret;
    ShowCaret();
}

void TWideEditorControl::SetSelection(int anchor, int caret)
{
    if ((anchor == selStart_ && caret == selEnd_) || caret < 0 || caret > TextLength())
        return;
    StoreSelection(std::clamp(anchor, 0, TextLength()), caret);
    ReportAttributes(Selection().Start, selStart_);
}

void TWideEditorControl::SetSelStart(int value)
{
    SetSelection(value, selEnd_);
}

void TWideEditorControl::SetSelEnd(int value)
{
    SetSelection(selStart_, std::clamp(value, 0, TextLength()));
}

void TWideEditorControl::ResetSelection()
{
    StoreSelection(0, 0);
}

void TWideEditorControl::Select(TCharRange range)
{
    SetSelection(range.Start, range.End);
    SetCaretPos(range.End, {CaretOption::KeepSelection, CaretOption::SetPreferredX, CaretOption::CheckSpell});
}

void TWideEditorControl::SelectAll()
{
    Select({0, TextLength()});
}

void TWideEditorControl::SelectNextMarkup()
{
    const int count = Markups().GetCount();
    if (count == 0)
        return;
    const int index = nextMarkup_ % count;
    Select(Markups().GetItem(index));
    nextMarkup_ = (index + 1) % count;
}

bool TWideEditorControl::IsSelectionUniform() const
{
    const TCharRange selection = Selection();
    const TCharAttributes first = GetCharFormat(selection.Start);
    for (int pos = selection.Start; pos < selection.End; pos = document_.NextFormatBoundary(pos))
        if (GetCharFormat(pos) != first)
            return false;
    return true;
}

void TWideEditorControl::focusInEvent(QFocusEvent* event)
{
    // A click is about to move the caret, and a window that comes back should look as it was left.
    if (CanSelect() && event->reason() != Qt::MouseFocusReason && !IsPassingFocusChange(*event))
        ScrollCaretIntoView();
    ShowCaret();
    if (!std::exchange(entered_, true))
        Notify(OnEnter);
}

void TWideEditorControl::focusOutEvent(QFocusEvent* event)
{
    selecting_ = false;
    preedit_.clear();
    ShowCaret();
    if (!IsPassingFocusChange(*event) && std::exchange(entered_, false))
        Notify(OnExit);
}
