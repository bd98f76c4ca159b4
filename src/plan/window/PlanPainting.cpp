#include "plan/window/PlanPainting.h"

#include "base/graphics/Colors.h"
#include "base/graphics/TextOutput.h"
#include "base/images/ImageMod.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "plan/window/PlanItemModel.h"
#include "platform/gui/QtConvert.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace {

constexpr int CellMargin = 2;
constexpr int ImageSize = 16;
constexpr int MarkSize = 4;
// Folders that lie deeper share the band colour of this level.
constexpr int DeepestBand = 3;
// A text that would get less room than this beside its picture is left out.
constexpr int NarrowestText = 12;
constexpr double LockedOpacity = 0.55;
constexpr int FaceLiftIndent = 10;
constexpr int ClassicIndent = 12;
// A selection at least this bright, on the grey scale up to 255, takes black text.
constexpr int BrightSelection = 161;

TColor GridColor()
{
    const TColor color = GetSchemeColor(SchemeColor::PlanGridLine);
    return color != clNone ? color : GetLevelColor(0);
}

TColor BandColor(const TPlanNode& node)
{
    const bool isFolder =
        node.Proxy.IsFolder() || node.Kind() == inWordFolder || node.Kind() == inQuery || node.Kind() == inTrainer;
    return isFolder ? GetLevelColor(std::min(node.Depth(), DeepestBand)) : GetSchemeColor(SchemeColor::PlanBackground);
}

void PaintStopMark(TCanvas& canvas, const TRect& cell, StopMark mark)
{
    if (mark == StopMark::None)
        return;
    const TPoint corner = cell.TopLeft() + TPoint{1, 1};
    canvas.Pen.Color = GetSchemeColor(SchemeColor::PlanSecondaryText);
    canvas.Brush.Color = mark == StopMark::Own ? canvas.Pen.Color : clNone;
    canvas.Polygon({corner, corner + TPoint{MarkSize, 0}, corner + TPoint{0, MarkSize}});
}

// A frame around the compartment that is being learnt, and a mark on a folder with an order of its own.
void PaintWordFolderMarks(TCanvas& canvas, const TRect& cell, const TRect& caption, const TNodeProxy3& folder)
{
    if (folder.SortHold)
        canvas.FrameRect(caption.Inflated(1, -1), GetSchemeColor(SchemeColor::ViewerBand));
    if (folder.SortDescriptor != SortByCaption && folder.SortDescriptor != NeverSorted) {
        const TPoint center{cell.Right - 2 * MarkSize, cell.Center().Y};
        DrawArrow(canvas, center - TPoint{0, 1}, -MarkSize, GetSchemeColor(SchemeColor::Shade9));
        DrawArrow(canvas, center + TPoint{0, 1}, MarkSize, GetSchemeColor(SchemeColor::Shade9));
    }
}

// A column that runs past the view's right edge, as the caption column does in a narrow docked plan, ends its text
// there: the view would cut it where nothing shows that more follows.
int ShownRight(const QStyleOptionViewItem& option)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    return view ? std::min(option.rect.right() + 1, view->viewport()->width()) : option.rect.right() + 1;
}

void PaintImage(TCanvas& canvas, TRect& room, const TImageList& list, int image)
{
    if (image == NoImage)
        return;
    list.Draw(canvas, room.Left, room.Center().Y - list.Height() / 2, image);
    room.Left += list.Width() + CellMargin;
}

} // namespace

int PlanIndent()
{
    return Settings().FaceLiftStyle ? FaceLiftIndent : ClassicIndent;
}

QPalette PaneColors(TColor background)
{
    QPalette palette(ToQColor(GetSchemeColor(SchemeColor::Background)));
    palette.setColor(QPalette::Base, ToQColor(background));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, ToQColor(GetSchemeColor(SchemeColor::Selection)));
    palette.setColor(QPalette::HighlightedText, ToQColor(SelectedTextColor()));
    return palette;
}

void StyleScrollBars(QAbstractScrollArea& pane)
{
    if (!Settings().FaceLiftStyle)
        return;
    const QString slim = "QScrollBar { background: palette(base); border: none; }"
                         "QScrollBar:vertical { width: 15px; }"
                         "QScrollBar:horizontal { height: 10px; }"
                         "QScrollBar::handle { background: #c5c1be; border-radius: 3px; margin: 2px; }"
                         "QScrollBar::handle:vertical { min-height: 24px; margin: 2px 4px 2px 5px; }"
                         "QScrollBar::handle:horizontal { min-width: 24px; }"
                         "QScrollBar::handle:hover { background: #8e8b88; }"
                         "QScrollBar::handle:disabled { background: none; }"
                         "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                         "QScrollBar::add-page, QScrollBar::sub-page { background: none; }";
    // The upright bar always takes its room, so that the first four columns just fill the docked plan.
    QScrollBar* upright = pane.verticalScrollBar();
    pane.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    upright->setEnabled(false);
    QObject::connect(upright, &QScrollBar::rangeChanged,
                     [upright](int min, int max) { upright->setEnabled(max > min); });
    upright->setStyleSheet(slim);
    pane.horizontalScrollBar()->setStyleSheet(slim);
    // Instead of the framed square in which the two bars meet.
    auto* corner = new QWidget;
    corner->setBackgroundRole(QPalette::Base);
    corner->setAutoFillBackground(true);
    pane.setCornerWidget(corner);
}

TColor SelectedTextColor()
{
    const TColor fill = GetSchemeColor(SchemeColor::Selection);
    const int brightness = qGray(GetRValue(fill), GetGValue(fill), GetBValue(fill));
    return brightness >= BrightSelection ? clBlack : clWhite;
}

void DrawCellText(TCanvas& canvas, const QString& text, const TRect& rect, TTextFormat format)
{
    UniDrawText(canvas, text, rect,
                format | TTextFormat{TextFormat::SingleLine, TextFormat::VCenter, TextFormat::EndEllipsis});
}

void DrawArrow(TCanvas& canvas, TPoint baseCenter, int height, TColor color)
{
    canvas.Pen.Color = clNone;
    canvas.Brush.Color = color;
    canvas.Polygon({baseCenter - TPoint{height, 0}, baseCenter + TPoint{height, 0}, baseCenter + TPoint{0, height}});
}

void PaintRowBackground(TCanvas& canvas, const TRect& row, const TPlanNode& node, int treeLeft)
{
    if (node.IsSelected())
        return canvas.FillRect(row, GetSchemeColor(SchemeColor::Selection));
    const int indent = treeLeft + node.Depth() * PlanIndent();
    const TRect line{indent, row.Bottom - 1, row.Right, row.Bottom};
    if (IsDefaultPlanStyle()) {
        canvas.FillRect(row, BandColor(node));
        for (const TPlanNode* ancestor = node.Parent(); !ancestor->IsRoot(); ancestor = ancestor->Parent())
            canvas.FillRect(
                TRect::Bounds(treeLeft + ancestor->Depth() * PlanIndent(), row.Top, PlanIndent(), row.Height()),
                BandColor(*ancestor));
        canvas.FillRect(line, GridColor());
    } else if (Settings().FaceLiftStyle) {
        canvas.FillRect(line, clWhite);
    }
}

void PaintExpandButton(TCanvas& canvas, const TRect& button, const TPlanNode& node)
{
    const TPoint center = button.Center();
    canvas.Pen.Color = node.IsSelected() ? SelectedTextColor() : CellFont(node, PlanColumn::Type).Color;
    if (node.IsExpanded())
        canvas.Polyline({center + TPoint{-3, -2}, center + TPoint{0, 1}, center + TPoint{4, -3}});
    else
        canvas.Polyline({center + TPoint{-1, -4}, center + TPoint{2, -1}, center + TPoint{-2, 3}});
}

void TPlanCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TPlanNode& node = *TPlanItemModel::NodeAt(index);
    const auto column = PlanColumn(index.column());
    const TRect cell = FromQRect(option.rect);
    TCanvas canvas(*painter);
    canvas.IntersectClip(cell);
    if (IsDefaultPlanStyle()) {
        canvas.FillRect({cell.Right - 1, cell.Top, cell.Right, cell.Bottom}, GridColor());
        PaintStopMark(canvas, cell, CellStopMark(node, column));
    }

    const TScopeExit restoreOpacity([painter, opacity = painter->opacity()] { painter->setOpacity(opacity); });
    if (node.IsDisabled())
        painter->setOpacity(LockedOpacity);
    TRect room = cell.Inflated(-CellMargin, 0);
    room.Right = ShownRight(option) - CellMargin - (column == PlanColumn::Time ? CellMargin : 0);
    PaintImage(canvas, room, ImageModule().StateImageList, CellStateImage(node, column));
    PaintImage(canvas, room, ImageModule().ExerciseImageList, CellImage(node, column));
    canvas.Font = CellFont(node, column);
    if (node.IsSelected())
        canvas.Font.Color = SelectedTextColor();
    const QString text = index.data().toString();
    if (room.Width() >= NarrowestText)
        DrawCellText(canvas, text, room, column == PlanColumn::Time ? TextFormat::Right : TTextFormat());
    if (column == PlanColumn::Caption && node.Kind() == inWordFolder)
        PaintWordFolderMarks(canvas, cell, {room.Left, room.Top, room.Left + canvas.TextWidth(text), room.Bottom},
                             node.Proxy);
}

QSize TPlanCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    TPlanNode& node = *TPlanItemModel::NodeAt(index);
    const auto column = PlanColumn(index.column());
    const TFont font = CellFont(node, column);
    const int image = CellImage(node, column) == NoImage ? 0 : ImageSize + CellMargin;
    return {image + font.TextWidth(index.data().toString()) + 3 * CellMargin,
            std::max(ImageSize, font.LineHeight()) + 2 * CellMargin};
}

// A hint only tells what the cell is too narrow to show.
bool TPlanCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (index.isValid() && sizeHint(option, index).width() > ShownRight(option) - option.rect.left())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::hideText();
    return true;
}
