#include "widgets/ToolTipTrackBar.h"

#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

TToolTipTrackBar::TToolTipTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (isSliderDown())
            ShowValueTip();
        if (OnChange)
            OnChange();
    });
    connect(this, &QSlider::sliderPressed, this, [this] { ShowValueTip(); });
    connect(this, &QSlider::sliderReleased, this, [] { QToolTip::hideText(); });
}

void TToolTipTrackBar::SetPositionQuietly(int position)
{
    const QSignalBlocker blocker(this);
    setValue(position);
}

void TToolTipTrackBar::ShowValueTip()
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    QToolTip::showText(mapToGlobal(handle.topLeft()), QString::number(value()), this);
}
