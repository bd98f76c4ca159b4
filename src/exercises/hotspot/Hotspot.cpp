#include "exercises/hotspot/Hotspot.h"

#include "base/images/Cursors.h"
#include "platform/gui/Application.h"
#include "platform/gui/Mouse.h"

TNormalHotspot::TNormalHotspot(QWidget* parent) : TCustomControl(parent)
{
    resize(100, 100);
    setCursor(GetProgramCursor(ProgramCursor::Hand));
}

void TNormalHotspot::SetShowFrame(bool show)
{
    showFrame_ = show;
    Invalidate();
}

void TNormalHotspot::Paint()
{
    if (!showFrame_)
        return;
    // Dots on white show on any picture.
    TCanvas& canvas = Canvas();
    canvas.Pen.Style = PenStyle::Dot;
    canvas.Brush.Color = clNone;
    for (const TRect& frame : {ClientRect(), ClientRect().Inflated(-1, -1)}) {
        canvas.FrameRect(frame, clWhite);
        canvas.Rectangle(frame);
    }
}

void TNormalHotspot::UpdateCursor()
{
    const bool active = FormBasedActive ? isActiveWindow() : ApplicationIsActive();
    setCursor(active && isEnabled() ? GetProgramCursor(ProgramCursor::Hand) : QCursor(Qt::ArrowCursor));
}

void TNormalHotspot::enterEvent(QEnterEvent*)
{
    UpdateCursor();
    if (OnMouseEnter && isEnabled())
        OnMouseEnter();
}

void TNormalHotspot::leaveEvent(QEvent*)
{
    if (OnMouseLeave)
        OnMouseLeave();
}

void TNormalHotspot::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange)
        UpdateCursor();
    TCustomControl::changeEvent(event);
}

void TNormalHotspot::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TNormalHotspot::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnClick && IsClick(*this, *event))
        OnClick();
}
