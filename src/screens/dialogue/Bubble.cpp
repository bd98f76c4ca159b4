#include "screens/dialogue/Bubble.h"

#include "base/graphics/AlphaBitmap.h"
#include "base/graphics/VekGraphics.h"
#include "base/images/ImageMod.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "platform/core/Numbers.h"
#include "platform/gui/QtConvert.h"
#include "widgets/ShadowViewer.h"

#include <QPolygon>

namespace {

using enum LayoutMetric;

constexpr int AuthoredPictureWidth = 640;
constexpr TPoint ClassicPictureOffset{78, 99};
constexpr int PanelHeaderHeight = 38;
constexpr int TailBase = 30;
constexpr int TailOverlap = 3;
constexpr int OutlineRoom = 8;
constexpr int ShadowOffset = 2;
constexpr int EyeInset = 4;
constexpr int EyeTop = 6;
constexpr TColor PrintedTailEdge = 0x505050;

int Scale(int value)
{
    return Round(double(value) * GetLayoutMetric(DialogPictureWidth) / AuthoredPictureWidth);
}

QPolygon ToPolygon(const std::vector<TPoint>& outline)
{
    QPolygon polygon;
    for (const TPoint point : outline)
        polygon << ToQPoint(point);
    return polygon;
}

bool Encloses(const std::vector<TPoint>& outline, TPoint point)
{
    return ToPolygon(outline).containsPoint(ToQPoint(point), Qt::OddEvenFill);
}

} // namespace

TBubble::TBubble(const TBubbleShape& shape, TPoint speaker, const TBubbleStage& stage) : shape_(&shape), stage_(stage)
{
    Place(speaker);
    KeepOnStage();
}

void TBubble::Place(TPoint speaker)
{
    const bool faceLift = Settings().FaceLiftStyle;
    const TPoint origin = speaker - shape_->TailTip + (faceLift ? stage_.Picture.TopLeft() : ClassicPictureOffset);
    TPoint topLeft{Scale(origin.X), Scale(origin.Y) - GetLayoutMetric(BubbleLift)};
    TSize size = shape_->Size;
    textRect_ = shape_->TextBox;
    if (faceLift) {
        const TPoint padding{GetLayoutMetric(BubblePaddingX), GetLayoutMetric(BubblePaddingY)};
        const TSize text{int(Round(textRect_.Width() * 1.2)), int(Round(textRect_.Height() * 1.32))};
        textRect_ = TRect::Bounds(padding, text);
        size = {text.Width + 2 * padding.X, text.Height + 2 * padding.Y};
        topLeft.Y -= Round(0.2 * text.Height);
    }
    if (shape_->Tail != TailSide::None) {
        tailX_ = Scale(shape_->TailTip.X) + GetLayoutMetric(BubbleTailShift) * int(shape_->Tail);
        size.Height += GetLayoutMetric(BubbleTailHeight);
    }
    bounds_ = TRect::Bounds(topLeft, size);
}

void TBubble::KeepOnStage()
{
    const int margin = GetLayoutMetric(BubbleMargin);
    MoveSideways(std::min(0, stage_.ClientWidth - margin - bounds_.Right));
    // A speaker near the picture's left edge would otherwise have the start of the line cut off by the screen's.
    MoveSideways(std::max(0, margin - bounds_.Left));
    bounds_ = bounds_.Offset(0, std::max(0, margin - bounds_.Top));
    bounds_ = bounds_.Offset(0, std::min(0, stage_.Picture.Bottom - margin - bounds_.Bottom));
    if (Settings().FaceLiftStyle) {
        const TRect vocaroPanel =
            TRect::Bounds(GetLayoutMetric(VocaroOffsetX), GetLayoutMetric(VocaroOffsetY) + ContentPanelTop,
                          GetLayoutMetric(VocaroPanelWidth), GetLayoutMetric(VocaroPanelHeight));
        MoveSideways(vocaroPanel.Intersected(bounds_).Width());
    }
}

// The tail stays over the speaker.
void TBubble::MoveSideways(int distance)
{
    bounds_ = bounds_.Offset(distance, 0);
    if (tailX_)
        *tailX_ -= distance;
}

TSize TBubble::BodySize() const
{
    return {bounds_.Width(), bounds_.Height() - (tailX_ ? GetLayoutMetric(BubbleTailHeight) : 0)};
}

TRect TBubble::EyeRect() const
{
    const std::vector<TPoint>& outline = shape_->Outline;
    const auto corner = std::ranges::find(outline.begin() + 1, outline.end(), outline.front().Y, &TPoint::Y);
    if (Settings().FaceLiftStyle || corner == outline.end())
        return {};
    const TSize size = SharedBitmap(SharedImage::SagiGlyphHideText).Size();
    return TRect::Bounds(bounds_.TopLeft() + TPoint{Scale(corner->X - size.Width - EyeInset), Scale(EyeTop)}, size);
}

bool TBubble::Contains(TPoint point) const
{
    return Encloses(shape_->Outline, point - bounds_.TopLeft());
}

std::vector<TPoint> TBubble::GetBubblePolygon(bool choiceShape) const
{
    if (Settings().FaceLiftStyle) {
        const auto [width, height] = BodySize();
        return {{0, 0}, {width, 0}, {width, height}, {0, height}};
    }
    std::vector<TPoint> outline = shape_->Outline;
    if (choiceShape)
        std::erase(outline, shape_->TailTip);
    return outline;
}

TRect TBubble::ChoiceRect(int index) const
{
    const QPoint extent = ToPolygon(GetBubblePolygon(true)).boundingRect().bottomRight();
    const int margin = GetLayoutMetric(BubbleMargin);
    return TRect::Bounds(stage_.ClientWidth - extent.x() - margin,
                         stage_.Picture.Bottom - (index + 1) * (margin + extent.y()), extent.x(), extent.y());
}

bool TBubble::ChoiceContains(int index, TPoint point) const
{
    return Encloses(GetBubblePolygon(true), point - ChoiceRect(index).TopLeft());
}

void TBubble::DrawShape(TCanvas& canvas) const
{
    if (!Settings().FaceLiftStyle)
        return DrawBubbleOutline(canvas, bounds_.TopLeft(), bounds_.Size(), GetBubblePolygon(false));
    const TRect body = TRect::Bounds(bounds_.TopLeft(), BodySize());
    DrawRoundedPanel(canvas, body, PanelHeaderHeight);
    if (tailX_) {
        const TRect band{body.Left, body.Bottom, body.Right, bounds_.Bottom};
        DrawSoftPanel(canvas, band.Offset(0, -TailOverlap), TailBase, *tailX_, true);
    }
}

void TBubble::DrawChoiceShape(TCanvas& canvas, int index) const
{
    if (Settings().FaceLiftStyle)
        DrawRoundedPanel(canvas, ChoiceRect(index), PanelHeaderHeight);
    else
        DrawBubbleOutline(canvas, ChoiceRect(index).TopLeft(), bounds_.Size(), GetBubblePolygon(true));
}

std::optional<TRect> DrawPrintedBubble(TCanvas& canvas, TSize picture, const TBubbleShape& shape, TPoint speaker)
{
    if (Settings().FaceLiftStyle) {
        if (shape.Tail == TailSide::None)
            return std::nullopt;
        // The printed tail takes the authored x as it stands, without the scaling of the screen.
        const int x = speaker.X + GetLayoutMetric(BubbleTailShift) * int(shape.Tail);
        const int bottom = picture.Height;
        canvas.Brush.Color = GetSchemeColor(SchemeColor::PrintBox);
        canvas.Pen = {.Color = PrintedTailEdge, .Width = 2};
        canvas.Polygon({{0, bottom},
                        {x - TailBase, bottom},
                        {x, bottom - TailBase},
                        {x + TailBase, bottom},
                        {picture.Width, bottom},
                        {picture.Width, bottom + 2},
                        {0, bottom + 2}});
        return std::nullopt;
    }
    TPoint origin = speaker - shape.TailTip;
    origin.X = std::min(std::max(origin.X, 0), picture.Width - shape.Size.Width - OutlineRoom);
    origin.Y = std::max(origin.Y, 0);
    DrawBubbleOutline(canvas, origin, shape.Size, shape.Outline);
    return shape.TextBox.Offset(origin.X, origin.Y);
}

void DrawBubbleOutline(TCanvas& canvas, TPoint origin, TSize size, const std::vector<TPoint>& outline)
{
    TAlphaBitmap shape;
    shape.TransparentColor = clFuchsia;
    shape.SetSize(size.Width + OutlineRoom, size.Height + OutlineRoom);
    shape.SetShadowX(ShadowOffset);
    shape.SetShadowY(ShadowOffset);
    shape.SetSoftEdges(true);
    TCanvas& ground = shape.GetCanvas();
    ground.FillRect({0, 0, shape.GetWidth(), shape.GetHeight()}, clFuchsia);
    ground.Pen.Color = ground.Brush.Color = clWhite;
    ground.Polygon(outline);
    shape.Draw(canvas, origin.X, origin.Y);
}
