#include "platform/gui/Canvas.h"

#include "platform/gui/QtConvert.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int Far = 1 << 20;
constexpr int PrinterScale = 3;

QPainter::CompositionMode ToCompositionMode(RasterOp op)
{
    switch (op) {
    case RasterOp::Xor:
        return QPainter::RasterOp_SourceXorDestination;
    case RasterOp::NotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    case RasterOp::And:
        return QPainter::RasterOp_SourceAndDestination;
    case RasterOp::Or:
        return QPainter::RasterOp_SourceOrDestination;
    case RasterOp::Copy:
        break;
    }
    return QPainter::CompositionMode_SourceOver;
}

void SetRasterOp(QPainter& painter, RasterOp op)
{
    if (op != RasterOp::Copy && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
        painter.setCompositionMode(ToCompositionMode(op));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
}

int WidthOf(const TPen& pen)
{
    return pen.Color == clNone ? 0 : std::max(pen.Width, 1);
}

QPen ToQPen(const TPen& pen)
{
    if (pen.Color == clNone)
        return Qt::NoPen;
    QPen result(ToQColor(pen.Color), pen.Width == 0 ? 0 : WidthOf(pen), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (pen.Style != PenStyle::Solid)
        result.setDashPattern(pen.Style == PenStyle::Dot ? QList<qreal>{1, 1} : QList<qreal>{4, 2});
    return result;
}

QColor WithAlpha(TColor color, int alpha)
{
    QColor result = ToQColor(color);
    result.setAlpha(std::clamp(alpha, 0, 255));
    return result;
}

// The middle of an outline that lies wholly inside the rectangle.
QRectF OutlineOf(const TRect& rect, const TPen& pen)
{
    const double inset = WidthOf(pen) / 2.0;
    return QRectF(ToQRect(rect)).adjusted(inset, inset, -inset, -inset);
}

// Where a stroke through this pixel has sharp edges.
QPointF CenterOf(TPoint point, const TPen& pen)
{
    const double offset = WidthOf(pen) % 2 / 2.0;
    return {point.X + offset, point.Y + offset};
}

} // namespace

TCanvas::TCanvas(TBitmap& bitmap) : bitmap_(&bitmap)
{
    Antialias = bitmap.TransparentColor == clNone;
}

TCanvas::TCanvas(QPainter& painter) : painter_(&painter) {}

bool TCanvas::IsPrinter() const
{
    return painter_ && painter_->isActive() && painter_->paintEngine()->type() != QPaintEngine::Raster;
}

int TCanvas::Scale() const
{
    if (bitmap_)
        return bitmap_->Scale();
    if (IsPrinter())
        return PrinterScale;
    return painter_ ? std::max(1, int(std::ceil(std::abs(painter_->deviceTransform().m11())))) : 1;
}

void TCanvas::WithPainter(const std::function<void(QPainter&)>& draw)
{
    const auto prepareAndDraw = [&](QPainter& painter) {
        if (clip_)
            painter.setClipRegion(*clip_, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        painter.translate(Origin.X, Origin.Y);
        painter.setRenderHint(QPainter::Antialiasing, Antialias);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        draw(painter);
    };
    if (clip_ && clip_->isEmpty())
        return;
    if (painter_) {
        painter_->save();
        const TScopeExit restore([&] { painter_->restore(); });
        prepareAndDraw(*painter_);
    } else if (bitmap_ && !bitmap_->IsEmpty()) {
        QPainter painter(&bitmap_->PaintableImage());
        prepareAndDraw(painter);
    }
    if (OnChange)
        OnChange();
}

void TCanvas::WithShapeTools(const std::function<void(QPainter&)>& draw)
{
    WithPainter([&](QPainter& painter) {
        painter.setPen(ToQPen(Pen));
        painter.setBrush(Brush.Color == clNone ? QBrush() : QBrush(ToQColor(Brush.Color)));
        SetRasterOp(painter, Pen.Mode);
        draw(painter);
    });
}

QRegion TCanvas::ClipRegion() const
{
    return clip_.value_or(QRegion(-Far, -Far, 2 * Far, 2 * Far));
}

void TCanvas::IntersectClip(const TRect& rect, int corner)
{
    QRegion region(ToQRect(rect));
    if (corner > 0 && !rect.IsEmpty()) {
        QPainterPath path;
        path.addRoundedRect(ToQRect(rect), corner / 2.0, corner / 2.0);
        region = QRegion(path.toFillPolygon().toPolygon());
    }
    clip_ = ClipRegion() & region.translated(ToQPoint(Origin));
}

void TCanvas::ExcludeClip(const TRect& rect)
{
    clip_ = ClipRegion() - QRegion(ToQRect(rect.Offset(Origin.X, Origin.Y)));
}

void TCanvas::FillRect(const TRect& rect, TColor color, int alpha)
{
    if (color != clNone && !rect.IsEmpty())
        WithPainter([&](QPainter& painter) { painter.fillRect(ToQRect(rect), WithAlpha(color, alpha)); });
}

void TCanvas::FillRoundRect(const TRect& rect, int corner, TColor color, int alpha)
{
    if (color == clNone || rect.IsEmpty())
        return;
    QPainterPath path;
    path.addRoundedRect(ToQRect(rect), corner / 2.0, corner / 2.0);
    WithPainter([&](QPainter& painter) { painter.fillPath(path, WithAlpha(color, alpha)); });
}

void TCanvas::FrameRect(const TRect& rect, TColor color)
{
    const TScopedValue pen(Pen, {color});
    const TScopedValue brush(Brush, {clNone});
    Rectangle(rect);
}

void TCanvas::GradientFill(const TRect& rect, TColor start, TColor end, Qt::Orientation direction)
{
    if (rect.IsEmpty())
        return;
    const QRectF area = ToQRect(rect);
    QLinearGradient gradient(area.topLeft(), direction == Qt::Vertical ? area.bottomLeft() : area.topRight());
    gradient.setColorAt(0, ToQColor(start));
    gradient.setColorAt(1, ToQColor(end));
    WithPainter([&](QPainter& painter) { painter.fillRect(area, gradient); });
}

void TCanvas::InvertRect(const TRect& rect)
{
    if (rect.IsEmpty() || IsPrinter())
        return;
    WithPainter([&](QPainter& painter) {
        SetRasterOp(painter, RasterOp::Xor);
        painter.fillRect(ToQRect(rect), Qt::white);
    });
}

void TCanvas::DrawFocusRect(const TRect& rect)
{
    const TScopedValue pen(Pen, {clWhite, 1, PenStyle::Dot, RasterOp::Xor});
    const TScopedValue brush(Brush, {clNone});
    Rectangle(rect);
}

void TCanvas::Line(TPoint from, TPoint to)
{
    const TPoint delta = to - from;
    const int steps = std::max(std::abs(delta.X), std::abs(delta.Y));
    if (steps == 0)
        return;
    // Half a pixel back, the stroke covers all of its first pixel and nothing of its last.
    const double back = WidthOf(Pen) % 2 / 2.0 / steps;
    const QLineF line = QLineF(CenterOf(from, Pen), CenterOf(to, Pen)).translated(-delta.X * back, -delta.Y * back);
    WithShapeTools([&](QPainter& painter) {
        QPainterPath path(line.p1());
        path.lineTo(line.p2());
        painter.fillPath(QPainterPathStroker(painter.pen()).createStroke(path), ToQColor(Pen.Color));
    });
}

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
    for (std::size_t i = 1; i < points.size(); ++i)
        Line(points[i - 1], points[i]);
}

void TCanvas::Rectangle(const TRect& rect)
{
    if (rect.IsEmpty())
        return;
    const int width = WidthOf(Pen);
    const TRect inside = rect.Inflated(-width, -width);
    if (inside.IsEmpty())
        return WithShapeTools([&](QPainter& painter) { painter.fillRect(ToQRect(rect), ToQColor(Pen.Color)); });
    WithShapeTools([&](QPainter& painter) { painter.fillRect(ToQRect(inside), painter.brush()); });
    if (width == 0)
        return;
    if (width > 1)
        return WithShapeTools([&](QPainter& painter) {
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(OutlineOf(rect, Pen));
        });
    // No pixel is drawn twice, which would undo an XOR.
    const int right = rect.Right - 1;
    const int bottom = rect.Bottom - 1;
    Polyline({rect.TopLeft(), {right, rect.Top}, {right, bottom}, {rect.Left, bottom}, rect.TopLeft()});
}

void TCanvas::RoundRect(const TRect& rect, int cornerWidth, int cornerHeight)
{
    if (rect.IsEmpty())
        return;
    const auto radius = [&](int corner) { return std::max(corner - WidthOf(Pen), 0) / 2.0; };
    QPainterPath path;
    path.addRoundedRect(OutlineOf(rect, Pen), radius(cornerWidth), radius(cornerHeight));
    DrawPath(path);
}

void TCanvas::Ellipse(const TRect& rect)
{
    RoundRect(rect, rect.Width(), rect.Height());
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
    QPolygonF polygon;
    for (const TPoint point : points)
        polygon << CenterOf(point, Pen);
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    DrawPath(path);
}

void TCanvas::DrawPath(const QPainterPath& path)
{
    WithShapeTools([&](QPainter& painter) {
        painter.fillPath(path, painter.brush());
        // Qt's own thin pens are placed differently with and without anti-aliasing; a filled stroke is not. A
        // hairline has no width to fill.
        if (Pen.Color != clNone && Pen.Width == 0)
            painter.strokePath(path, painter.pen());
        else if (Pen.Color != clNone)
            painter.fillPath(QPainterPathStroker(painter.pen()).createStroke(path), ToQColor(Pen.Color));
    });
}

TColor TCanvas::Pixel(int x, int y) const
{
    return bitmap_ ? bitmap_->Pixel(x + Origin.X, y + Origin.Y) : clNone;
}

TBitmap TCanvas::Snapshot(const TRect& rect) const
{
    return bitmap_ ? bitmap_->Copy(rect.Offset(Origin.X, Origin.Y)) : TBitmap(rect.Width(), rect.Height());
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap, int opacity)
{
    DrawImage(bitmap.Bounds().Offset(x, y), bitmap.ToImage(), bitmap.Image().rect(), opacity);
}

void TCanvas::StretchDraw(const TRect& target, const TBitmap& bitmap)
{
    CopyRect(target, bitmap, bitmap.Bounds());
}

void TCanvas::CopyRect(const TRect& target, const TBitmap& bitmap, const TRect& source)
{
    const int scale = bitmap.Scale();
    DrawImage(target, bitmap.ToImage(), {ToQPoint(source.TopLeft()) * scale, ToQSize(source.Size()) * scale});
}

void TCanvas::DrawPremultiplied(int x, int y, const TBitmap& bitmap)
{
    QImage image = bitmap.Image();
    if (bitmap.PixelFormat() == pf32bit)
        image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    DrawImage(bitmap.Bounds().Offset(x, y), image, image.rect());
}

void TCanvas::DrawImage(const TRect& target, const QImage& image, const QRect& source, int opacity)
{
    if (target.IsEmpty() || source.isEmpty() || image.isNull())
        return;
    const QSize pixels = ToQSize(target.Size()) * Scale();
    // The painter looks at four pixels only, which makes a much smaller picture grainy.
    const bool shrinks = source.width() > pixels.width() && source.height() > pixels.height();
    WithPainter([&](QPainter& painter) {
        SetRasterOp(painter, CopyMode);
        painter.setOpacity(opacity / 255.0);
        if (shrinks && image.rect().contains(source))
            painter.drawImage(ToQRect(target),
                              image.copy(source).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        else
            painter.drawImage(ToQRect(target), image, source);
    });
}
