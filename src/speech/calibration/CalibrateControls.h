// The small controls that the calibration windows build from: a picture box, a volume slider that marks its level
// from before the learner's changes, and the groups and labels of both layouts.
#pragma once

#include "base/images/SharedImage.h"
#include "platform/gui/Control.h"

#include <QSlider>

#include <functional>

class QGroupBox;
class QLabel;

namespace calibration {

// A picture box: draws what it is given, on the form's ground.
class TPaintBox : public TCustomControl
{
public:
    TPaintBox(QWidget* parent, std::function<void(TCanvas&, const TRect&)> paint)
        : TCustomControl(parent), paint_(std::move(paint))
    {}

    std::function<void()> OnClick;

protected:
    void Paint() override { paint_(Canvas(), ClientRect()); }
    void mousePressEvent(QMouseEvent*) override
    {
        if (OnClick)
            OnClick();
    }

private:
    std::function<void(TCanvas&, const TRect&)> paint_;
};

// A volume slider that marks where it stood when the window was last activated, so that the learner sees the level
// from before their changes.
class TMarkedSlider : public QSlider
{
public:
    using QSlider::QSlider;

    void SetMark(int position);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintMirrored();
};

void DrawPicture(TCanvas& canvas, SharedImage image, TPoint at);
QGroupBox* MakeGroup(QWidget* parent, const TRect& bounds);
QLabel* MakeLabel(QWidget* parent, const TRect& bounds, bool wrap = false);
// A device's name, shortened with an ellipsis where it is wider than the room it has, and then whole in the hint.
void ShowDeviceName(QLabel* label, const QString& name);
void ShowDeviceName(QGroupBox* group, const QString& name);

} // namespace calibration
