#include "platform/gui/Control.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace {

struct TPictureSize
{
    TSize Size;
    int Scale;
};

// The whole control at the screen's scale where a picture can be that large; else, at scale 1, as much of its top left
// as a picture can hold.
TPictureSize PictureSizeFor(TSize control, int screenScale)
{
    const auto pixels = [](TSize size, int scale) { return std::int64_t(size.Width) * size.Height * scale * scale; };
    if (pixels(control, screenScale) <= TBitmap::MaxPixels)
        return {control, screenScale};
    if (pixels(control, 1) <= TBitmap::MaxPixels)
        return {control, 1};
    const int width = int(std::min<std::int64_t>(control.Width, TBitmap::MaxPixels));
    return {{width, int(std::min<std::int64_t>(control.Height, TBitmap::MaxPixels / width))}, 1};
}

} // namespace

TCustomControl::TCustomControl(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setMouseTracking(true);
    canvas_.OnChange = [this] {
        if (!painting_)
            update();
    };
}

void TCustomControl::SetColor(TColor color)
{
    if (std::exchange(color_, color) == color)
        return;
    setAttribute(Qt::WA_OpaquePaintEvent, color != clNone);
    Invalidate();
}

void TCustomControl::SetFont(const TFont& font)
{
    if (std::exchange(font_, font) == font)
        return;
    canvas_.Font = font;
    FontChanged();
    Invalidate();
}

TCanvas& TCustomControl::Canvas()
{
    if (copyTarget_)
        return *copyTarget_;
    if (!painting_)
        FitPicture();
    return canvas_;
}

void TCustomControl::Invalidate()
{
    invalid_ = true;
    update();
}

void TCustomControl::Update()
{
    if (painting_ || copyTarget_)
        return;
    FitPicture();
    if (!std::exchange(invalid_, false))
        return;
    const TScopedValue painting(painting_, true);
    picture_.Fill(color_, color_ == clNone ? 0 : 255);
    static_cast<TCanvasState&>(canvas_) = {};
    canvas_.Font = font_;
    Paint();
}

void TCustomControl::Repaint()
{
    Invalidate();
    if (painting_)
        return;
    Update();
    repaint();
}

void TCustomControl::PaintTo(TCanvas& target, int x, int y)
{
    const auto saved = target.Save();
    const TScopedValue copying(copyTarget_, &target);
    target.Origin = target.Origin + TPoint{x, y};
    target.IntersectClip(ClientRect());
    target.Font = font_;
    Paint();
}

bool TCustomControl::event(QEvent* event)
{
    TMessage* message = TMessage::From(*event);
    if (!message)
        return QWidget::event(event);
    HandleMessage(*message);
    return true;
}

void TCustomControl::paintEvent(QPaintEvent* event)
{
    const bool repaintsAll = invalid_;
    Update();
    if (repaintsAll && event->rect() != rect())
        update();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(0, 0, picture_.Image());
    // Beyond the picture of a control too large for one.
    if (color_ != clNone && picture_.Size() != ClientRect().Size()) {
        painter.setClipRegion(QRegion(rect()).subtracted(ToQRect(picture_.Bounds())));
        painter.fillRect(rect(), ToQColor(color_));
    }
}

void TCustomControl::FitPicture()
{
    const TPixelFormat format = color_ == clNone ? pf32bit : pf24bit;
    const auto [size, scale] =
        PictureSizeFor(ClientRect().IsEmpty() ? TSize{} : ClientRect().Size(), int(std::ceil(devicePixelRatio())));
    if (picture_.Size() == size && picture_.Scale() == scale && picture_.PixelFormat() == format)
        return;
    picture_ = TBitmap(size.Width, size.Height, format, scale);
    invalid_ = true;
}
