// An invisible, clickable rectangle that screens lay over pictures and video. It shows the hand cursor, and can show
// a dotted frame so that authors see where it lies.
#pragma once

#include "platform/gui/Control.h"

#include <functional>

class TNormalHotspot : public TCustomControl
{
public:
    explicit TNormalHotspot(QWidget* parent = nullptr);

    void SetShowFrame(bool show);

    // The hand shows while the hotspot's window is active, rather than while the application is.
    bool FormBasedActive = false;
    std::function<void()> OnClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

protected:
    void Paint() override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateCursor();

    bool showFrame_ = false;
};
