// How the rows and cells of the plan tree look, in both layouts.
#pragma once

#include "plan/window/PlanCells.h"
#include "platform/gui/Canvas.h"

#include <QPalette>
#include <QStyledItemDelegate>

class QAbstractScrollArea;

int PlanIndent();
// For a pane with that background.
QPalette PaneColors(TColor background);
// Slim ones, in the face-lift layout.
void StyleScrollBars(QAbstractScrollArea& pane);
// Of text on a selected row.
TColor SelectedTextColor();
// On one line, in the middle of the rectangle's height, shortened where it does not fit.
void DrawCellText(TCanvas& canvas, const QString& text, const TRect& rect, TTextFormat format = {});
// A small filled triangle that points down, or up for a negative height.
void DrawArrow(TCanvas& canvas, TPoint baseCenter, int height, TColor color);

void PaintRowBackground(TCanvas& canvas, const TRect& row, const TPlanNode& node, int treeLeft);
void PaintExpandButton(TCanvas& canvas, const TRect& button, const TPlanNode& node);

class TPlanCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
