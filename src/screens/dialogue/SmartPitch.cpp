#include "screens/dialogue/SmartPitch.h"

#include "base/images/ImageMod.h"
#include "base/program/CourseSettings.h"
#include "platform/core/Format.h"
#include "platform/gui/Mouse.h"
#include "widgets/FixedColors.h"
#include "widgets/SharedPictures.h"

namespace {

constexpr double Slowest = 0.5;
constexpr double Fastest = 1.5;

} // namespace

void TSmartPitch::SetValue(double value)
{
    value_ = value <= Fastest ? std::max(value, Slowest) : Fastest;
    Invalidate();
}

int TSmartPitch::Travel() const
{
    return std::max(1, width() - SharedBitmap(SharedImage::SliderThumb).Width());
}

TRect TSmartPitch::ThumbRect() const
{
    const TSize size = SharedBitmap(SharedImage::SliderThumb).Size();
    return TRect::Bounds({int(Travel() * (value_ - Slowest)), (height() - size.Height) / 2}, size);
}

void TSmartPitch::Paint()
{
    TCanvas& canvas = Canvas();
    if (Settings().FaceLiftStyle) {
        canvas.Brush.Color = FaceLiftGrooveFill;
        canvas.Pen.Color = FaceLiftGrooveEdge;
        canvas.Rectangle(TRect::Bounds(0, (height() - 4) / 2, width(), 3));
    } else {
        const int top = (height() - SharedBitmap(SharedImage::SliderGroove).Height()) / 2;
        DrawSharedImage(canvas, {0, top}, SharedImage::SliderGroove);
    }
    const TRect thumb = ThumbRect();
    DrawSharedImage(canvas, thumb.TopLeft(), SharedImage::SliderThumb);
    canvas.Font = TFont("Arial", 7, {}, clBlack);
    canvas.DrawText(Format("%d%%", int(value_ * 100)), thumb.Offset(0, 2),
                    TTextFormat(TextFormat::Center) | TextFormat::NoClip);
}

void TSmartPitch::mousePressEvent(QMouseEvent* event)
{
    if (const TPoint point = MousePoint(*event); ThumbRect().Contains(point))
        grabOffset_ = point.X - ThumbRect().Left;
}

void TSmartPitch::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (ThumbRect().Contains(MousePoint(*event)))
        SetValue(1);
}

void TSmartPitch::mouseMoveEvent(QMouseEvent* event)
{
    if (grabOffset_)
        SetValue(Slowest + double(MousePoint(*event).X - *grabOffset_) / Travel());
}

void TSmartPitch::mouseReleaseEvent(QMouseEvent*)
{
    grabOffset_.reset();
}
