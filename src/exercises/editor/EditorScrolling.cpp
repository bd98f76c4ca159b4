// The editor's frame, its scroll bars and its scroll offsets.
#include "exercises/editor/DisplayList.h"
#include "exercises/editor/EditorW2.h"
#include "platform/core/Numbers.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int BorderWidth = 2;
constexpr int SingleLineRange = 1000;
constexpr int FastWheelLines = 3;
constexpr int CharsLeftOfCaret = 5;

// Returns whether that changed anything.
bool ShowBar(QScrollBar& bar, bool shown)
{
    const bool changes = bar.isHidden() == shown;
    bar.setVisible(shown);
    return changes;
}

void SetUpBar(QScrollBar& bar, const TRect& bounds, int range, int page, int step, int value)
{
    const QSignalBlocker quiet(bar);
    bar.setGeometry(ToQRect(bounds));
    bar.setRange(0, std::max(0, range - page));
    bar.setPageStep(page);
    bar.setSingleStep(step);
    bar.setValue(value);
    bar.setEnabled(range > page);
}

} // namespace

// Inside the border and the scroll bars.
TRect TWideEditorControl::FramedArea() const
{
    TRect area = borderStyle_ == bsSingle ? ClientRect().Inflated(-BorderWidth, -BorderWidth) : ClientRect();
    if (!verticalBar_->isHidden())
        area.Right -= verticalBar_->sizeHint().width();
    if (!horizontalBar_->isHidden())
        area.Bottom -= horizontalBar_->sizeHint().height();
    return area;
}

TRect TWideEditorControl::TextArea() const
{
    const TRect area = FramedArea();
    return {area.Left + margin_.Left, area.Top + margin_.Top, area.Right - margin_.Right, area.Bottom - margin_.Bottom};
}

bool TWideEditorControl::ShowsVerticalScrollBar() const
{
    return !verticalBar_->isHidden();
}

int TWideEditorControl::HorizontalRange() const
{
    if (Options.Has(eoSingleLine))
        return SingleLineRange;
    return outputWidth_ > TextArea().Width() ? outputWidth_ : 0;
}

// Returns whether a bar came or went.
bool TWideEditorControl::ChooseScrollBars()
{
    const TRect area = TextArea();
    const auto wanted = [&](TScrollStyle style, bool needed) {
        return (scrollBars_ == style || scrollBars_ == ssBoth) && (needed || scrollBarsAlwaysVisible_);
    };
    const bool vertical = ShowBar(*verticalBar_, wanted(ssVertical, displayList_->Height() > area.Height()));
    const bool horizontal = ShowBar(*horizontalBar_, wanted(ssHorizontal, HorizontalRange() > area.Width()));
    return vertical || horizontal;
}

void TWideEditorControl::UpdateScrollBars()
{
    const TRect frame = FramedArea();
    const TRect area = TextArea();
    SetUpBar(*verticalBar_, TRect::Bounds(frame.Right, frame.Top, verticalBar_->sizeHint().width(), frame.Height()),
             displayList_->Height(), area.Height(), Font().LineHeight(), offset_.Y);
    SetUpBar(*horizontalBar_,
             TRect::Bounds(frame.Left, frame.Bottom, frame.Width(), horizontalBar_->sizeHint().height()),
             HorizontalRange(), area.Width(), Round(AverageCharWidth(Font())), offset_.X);
    ScrollToX(offset_.X);
    ScrollToY(offset_.Y);
}

void TWideEditorControl::ScrollToX(int x)
{
    x = std::clamp(x, 0, HorizontalRange());
    if (std::exchange(offset_.X, x) == x)
        return;
    const QSignalBlocker quiet(horizontalBar_);
    horizontalBar_->setValue(x);
    Invalidate();
}

void TWideEditorControl::ScrollToY(int y)
{
    y = y <= 0 || Options.Has(eoSingleLine) ? 0 : std::min(y, std::max(0, DocumentHeight() - TextArea().Height()));
    if (std::exchange(offset_.Y, y) == y)
        return;
    verticalBar_->setValue(y);
    Invalidate();
    Notify(OnSetOffsetY);
}

void TWideEditorControl::ScrollCaretIntoView()
{
    DisplayList();
    const TSize view = TextArea().Size();
    if (caretBounds_.Bottom > offset_.Y + view.Height)
        ScrollToY(caretBounds_.Bottom - view.Height);
    if (caretBounds_.Top < offset_.Y)
        ScrollToY(caretBounds_.Top);

    const int charWidth = Round(AverageCharWidth(Font()));
    if (caretBounds_.Left >= offset_.X + view.Width)
        ScrollToX(caretBounds_.Left + charWidth - view.Width);
    else if (caretBounds_.Left < offset_.X)
        ScrollToX(caretBounds_.Left - std::min(CharsLeftOfCaret * charWidth, view.Width / 2));
}

void TWideEditorControl::wheelEvent(QWheelEvent* event)
{
    if (DocumentHeight() <= TextArea().Height())
        return event->ignore();
    // Touchpads send fractions of a notch.
    wheelRest_ += event->angleDelta().y();
    const int notches = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRest_ %= QWheelEvent::DefaultDeltasPerStep;
    const int lines = event->modifiers().testFlag(Qt::ControlModifier) ? FastWheelLines : 1;
    ScrollToY(offset_.Y - notches * lines * Font().LineHeight());
    event->accept();
}
