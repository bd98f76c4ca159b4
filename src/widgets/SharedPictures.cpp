#include "widgets/SharedPictures.h"

#include "base/graphics/VekGraphics.h"

#include <QPainter>

void DrawSharedImage(TCanvas& canvas, TPoint position, SharedImage image, int opacity)
{
    const TBitmap& bitmap = SharedBitmap(image);
    if (!IsPremultiplied(image)) {
        canvas.Draw(position.X, position.Y, bitmap, opacity);
        return;
    }
    QImage pixels = bitmap.Image();
    pixels.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    canvas.WithPainter([&](QPainter& painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(opacity / 255.0);
        painter.drawImage(position.X, position.Y, pixels);
    });
}

TRect CenteredImageRect(const TRect& rect, SharedImage image)
{
    return CenterRectIn(rect, SharedBitmap(image).Bounds());
}
