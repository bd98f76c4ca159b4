// The picture of a tile while it is dragged or glides to its place. It floats above everything in the top window
// and takes no mouse events. Positions are in the client coordinates of the control that it belongs to.
#pragma once

#include "platform/gui/Control.h"

#include <QAbstractAnimation>
#include <QPointer>

class TDragWindow : public TCustomControl
{
public:
    TDragWindow(QWidget& source, TBitmap picture, TPoint position);

    void MoveDragTo(TPoint position);
    // Glides there in a straight line, after the delay, and returns how long that takes in all.
    // A new slide starts from wherever the picture is, and the earlier one never arrives.
    int SlideDragTo(TPoint position, int delayMs, std::function<void()> onArrival);

protected:
    void Paint() override;

private:
    QPoint InWindow(TPoint position) const;

    QPointer<QWidget> source_;
    TBitmap picture_;
    QPointer<QAbstractAnimation> slide_;
};

// Owns a drag picture, although the top window is its parent.
class TDragPicture
{
public:
    TDragPicture() = default;
    TDragPicture(TDragPicture&& other) noexcept : window_(std::exchange(other.window_, nullptr)) {}
    TDragPicture& operator=(TDragPicture&& other) noexcept;
    ~TDragPicture() { EndDrag(); }

    void BeginDrag(QWidget& source, TBitmap picture, TPoint position);
    void EndDrag();
    explicit operator bool() const { return !window_.isNull(); }
    TDragWindow* operator->() const { return window_; }

private:
    QPointer<TDragWindow> window_;
};
