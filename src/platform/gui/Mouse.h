// Small readings of mouse events that controls share.
#pragma once

#include "platform/gui/QtConvert.h"

#include <QMouseEvent>
#include <QWidget>

inline TPoint MousePoint(const QMouseEvent& event)
{
    return FromQPoint(event.position().toPoint());
}

// Whether the release of a button completes a click on the widget.
inline bool IsClick(const QWidget& widget, const QMouseEvent& event)
{
    return event.button() == Qt::LeftButton && widget.rect().contains(event.position().toPoint());
}
