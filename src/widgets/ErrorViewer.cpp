#include "widgets/ErrorViewer.h"

#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "widgets/SharedPictures.h"

TErrorViewer::TErrorViewer(QWidget* parent) : TShadowViewer(parent)
{
    SetFont(GetFont(FontId::ViewerText));
    resize(GetLayoutMetric(LayoutMetric::ErrorViewerWidth), height());
}

void TErrorViewer::SetLanguage(TLanguage language)
{
    language_ = language;
    Invalidate();
}

int TErrorViewer::GetRequiredHeight() const
{
    TCanvas canvas;
    canvas.Font = Font();
    int tallest = 0;
    for (int index = 0; index < Texts.Count(); ++index) {
        const QString text = Texts.GetTextAt(index).trimmed();
        tallest = std::max(tallest, UniMeasureText(canvas, text, TextRect().Width(), TextFormat::WordBreak).Height);
    }
    return HeightForText(tallest);
}

void TErrorViewer::ShowAt(const TRect& rect, bool keepPosition)
{
    TPoint position{rect.Center().X, rect.Top - height() - Gap};
    // One that would cross the right edge keeps a gap to it; one that just fits stays at the item.
    if (position.X + width() > parentWidget()->width())
        position.X = parentWidget()->width() - width() - Gap;
    // The face-lift header would cover it; the classic screen has none.
    if (Settings().FaceLiftStyle && position.Y < HighestTop())
        position.Y = rect.Bottom + 6;
    Invalidate();
    ShowOnTop(keepPosition ? BoundsRect() : TRect::Bounds(position, ClientRect().Size()));
}

void TErrorViewer::Paint()
{
    TShadowViewer::Paint();
    DrawSharedImage(Canvas(), {6, GetLayoutMetric(LayoutMetric::ErrorGlyphTop)}, SharedImage::ErrorGlyph);
    const QString text =
        Texts.GetStrings(language_) || Texts.Count() == 0 ? Texts.GetText(language_) : Texts.GetTextAt(0);
    UniDrawText(Canvas(), text.trimmed(), TextRect(), TextFormat::WordBreak);
}
