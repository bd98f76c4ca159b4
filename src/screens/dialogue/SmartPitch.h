// The slider under a dialogue's picture that sets how fast it is spoken.
#pragma once

#include "platform/gui/Control.h"

#include <optional>

class TSmartPitch : public TCustomControl
{
public:
    using TCustomControl::TCustomControl;

    // From 0.5 to 1.5.
    double Value() const { return value_; }
    void SetValue(double value);
    TRect ThumbRect() const;

protected:
    void Paint() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int Travel() const;

    double value_ = 1;
    // While the thumb is dragged.
    std::optional<int> grabOffset_;
};
