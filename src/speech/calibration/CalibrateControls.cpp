#include "speech/calibration/CalibrateControls.h"

#include "platform/gui/QtConvert.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace calibration {

namespace {

constexpr auto LevelMarkProperty = "levelMark";
constexpr TColor MarkColor = 0x606060;

} // namespace

void TMarkedSlider::SetMark(int position)
{
    setProperty(LevelMarkProperty, position);
    update();
}

void TMarkedSlider::paintEvent(QPaintEvent* event)
{
    if (invertedAppearance())
        PaintMirrored();
    else
        QSlider::paintEvent(event);
    const QVariant mark = property(LevelMarkProperty);
    if (!mark.isValid() || !isEnabled())
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int span = horizontal ? groove.width() - handle.width() : groove.height() - handle.height();
    const int offset = QStyle::sliderPositionFromValue(minimum(), maximum(), mark.toInt(), span, option.upsideDown);
    QPainter painter(this);
    painter.setPen(QPen(ToQColor(MarkColor), 2));
    if (horizontal) {
        const int x = groove.left() + handle.width() / 2 + offset;
        painter.drawLine(x, 0, x, 3);
    } else {
        const int y = groove.top() + handle.height() / 2 + offset;
        painter.drawLine(0, y, 3, y);
    }
}

// The style fills the groove from the lowest value, which here is the loud end: so the groove would fill as the
// volume goes down. Painted from the other end, with the handle in the same place, it fills towards the loud end.
void TMarkedSlider::PaintMirrored()
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    option.upsideDown = !option.upsideDown;
    option.sliderPosition = minimum() + maximum() - option.sliderPosition;
    option.sliderValue = minimum() + maximum() - option.sliderValue;
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void DrawPicture(TCanvas& canvas, SharedImage image, TPoint at)
{
    const TBitmap& bitmap = SharedBitmap(image);
    if (bitmap.IsEmpty())
        return;
    if (IsPremultiplied(image))
        canvas.DrawPremultiplied(at.X, at.Y, bitmap);
    else
        canvas.Draw(at.X, at.Y, bitmap);
}

QGroupBox* MakeGroup(QWidget* parent, const TRect& bounds)
{
    auto* group = new QGroupBox(parent);
    group->setGeometry(ToQRect(bounds));
    return group;
}

QLabel* MakeLabel(QWidget* parent, const TRect& bounds, bool wrap)
{
    auto* label = new QLabel(parent);
    label->setGeometry(ToQRect(bounds));
    label->setWordWrap(wrap);
    return label;
}

namespace {

QString Shortened(QWidget* widget, const QString& name, int room)
{
    const QString shown = widget->fontMetrics().elidedText(name, Qt::ElideRight, room);
    widget->setToolTip(shown == name ? QString() : name);
    return shown;
}

} // namespace

void ShowDeviceName(QLabel* label, const QString& name)
{
    label->setText(Shortened(label, name, label->width()));
}

// The frame's corners and the gaps around the title take about a character each side.
void ShowDeviceName(QGroupBox* group, const QString& name)
{
    group->setTitle(Shortened(group, name, group->width() - 2 * group->fontMetrics().averageCharWidth()));
}

} // namespace calibration
