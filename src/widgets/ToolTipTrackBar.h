// A horizontal slider with ticks below it. While the learner drags it, a tooltip shows its value.
#pragma once

#include <QSlider>

#include <functional>

class TToolTipTrackBar : public QSlider
{
public:
    explicit TToolTipTrackBar(QWidget* parent = nullptr);

    // Sets the position without calling OnChange.
    void SetPositionQuietly(int position);

    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowValueTip();
};
