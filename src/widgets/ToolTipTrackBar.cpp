#include "widgets/ToolTipTrackBar.h"

#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStylePainter>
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

// The style draws the ticks with whatever colour its groove drawing leaves behind, and that depends on whether the
// groove's picture was already cached: drawn apart, every bar in the same state gets ticks of the same colour.
void TToolTipTrackBar::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    if (tickPosition() != NoTicks) {
        QStyleOptionSlider ticks = option;
        ticks.subControls = QStyle::SC_SliderTickmarks;
        ticks.activeSubControls = QStyle::SC_None;
        painter.drawComplexControl(QStyle::CC_Slider, ticks);
    }
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    painter.drawComplexControl(QStyle::CC_Slider, option);
}
