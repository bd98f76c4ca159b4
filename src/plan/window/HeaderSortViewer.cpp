#include "plan/window/HeaderSortViewer.h"

#include "base/images/ImageIndex.h"
#include "base/images/ImageMod.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "plan/model/SagiPlan.h"
#include "plan/window/PlanPainting.h"
#include "platform/gui/QtConvert.h"

#include <QEvent>
#include <QStandardItemModel>

namespace {

constexpr int ResetSection = 0;
constexpr int ResetWidth = 23;
constexpr int RoomForArrow = 20;
constexpr int ArrowSize = 4;
constexpr int Corner = 6;
// The sections from 1 on. A descriptor numbers them from 0.
constexpr PlanColumn SortColumns[] = {PlanColumn::Caption, PlanColumn::Content, PlanColumn::Pronunciation,
                                      PlanColumn::Dictation, PlanColumn::Date};

TFont PickerFont()
{
    return {"Arial", 8};
}

QString SectionCaption(int section)
{
    const QString caption = ColumnCaption(SortColumns[section - 1]).section(u'(', 0, 0).trimmed();
    return IsDarkStyle() && section > 1 ? caption.left(1) : caption;
}

} // namespace

THeaderSortViewer::THeaderSortViewer(const QString& descriptor, QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setWindowFlags(Qt::Popup);
    setAttribute(Qt::WA_DeleteOnClose);
    setModel(new QStandardItemModel(0, int(orders_.size()) - IsDarkStyle(), this));
    setSectionResizeMode(Fixed);
    setMinimumSectionSize(0);
    setSectionsClickable(true);
    setSectionsMovable(true);
    resizeSection(ResetSection, ResetWidth);
    for (int section = 1; section < count(); ++section)
        resizeSection(section, PickerFont().TextWidth(SectionCaption(section)) + RoomForArrow);
    setFixedSize(length(), IsDarkStyle() ? 21 : 23);

    SetDescriptor(descriptor);
    connect(this, &QHeaderView::sectionClicked, this, &THeaderSortViewer::Click);
    connect(this, &QHeaderView::sectionMoved, this, &THeaderSortViewer::Changed);
}

QString THeaderSortViewer::Descriptor() const
{
    QString descriptor;
    for (int position = 0; position < count(); ++position) {
        if (const int section = logicalIndex(position); orders_[section] != Order::None)
            descriptor += QString::number(section - 1) + (orders_[section] == Order::Ascending ? u'A' : u'D');
    }
    return descriptor;
}

void THeaderSortViewer::SetDescriptor(const QString& descriptor)
{
    orders_ = {};
    moveSection(visualIndex(ResetSection), 0);
    int position = 0;
    for (qsizetype pair = 0; pair + 1 < descriptor.size(); pair += 2) {
        const int section = descriptor[pair].digitValue() + 1;
        if (section <= ResetSection || section >= count() || orders_[section] != Order::None)
            continue;
        orders_[section] = descriptor[pair + 1] == u'D' ? Order::Descending : Order::Ascending;
        moveSection(visualIndex(section), ++position);
    }
}

void THeaderSortViewer::Click(int section)
{
    if (section == ResetSection)
        SetDescriptor(SortByCaption);
    else
        orders_[section] = orders_[section] == Order::Descending ? Order::None : Order(int(orders_[section]) + 1);
    Changed();
}

void THeaderSortViewer::Changed()
{
    viewport()->update();
    if (OnChange)
        OnChange(Descriptor());
}

// A scroll area passes over the presses that a popup gets from outside itself.
bool THeaderSortViewer::event(QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::KeyPress &&
        event->type() != QEvent::Wheel)
        return QHeaderView::event(event);
    close();
    return true;
}

void THeaderSortViewer::paintSection(QPainter* painter, const QRect& rect, int section) const
{
    TCanvas canvas(*painter);
    const TRect cell = FromQRect(rect);
    const Order order = orders_[section];
    canvas.FillRect(cell, GetSchemeColor(SchemeColor::Background));
    canvas.Pen.Color = GetSchemeColor(SchemeColor::HeaderBorder);
    canvas.Brush.Color =
        GetSchemeColor(order == Order::None ? SchemeColor::PlanBackground : SchemeColor::DialogBackground);
    canvas.RoundRect(cell, Corner);
    if (section == ResetSection) {
        const TImageList& images = ImageModule().ExerciseImageList;
        return images.Draw(canvas, cell.Center().X - images.Width() / 2, cell.Center().Y - images.Height() / 2,
                           ExerciseImage::Reset);
    }
    canvas.Font = PickerFont();
    DrawCellText(canvas, SectionCaption(section), cell.Inflated(-ArrowSize, 0));
    if (order != Order::None) {
        const int height = order == Order::Ascending ? -ArrowSize : ArrowSize;
        DrawArrow(canvas, {cell.Right - 2 * ArrowSize, cell.Center().Y - height / 2}, height, clBlack);
    }
}
