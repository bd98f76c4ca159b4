#include "widgets/NoteWindow.h"

#include "base/graphics/VekGraphics.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "platform/gui/Mouse.h"
#include "widgets/SharedPictures.h"

#include <QDateTime>
#include <QLocale>
#include <QPlainTextEdit>

namespace {

constexpr QSize MinimumSize{170, 56};
constexpr int BandHeight = 20;
constexpr int BorderWidth = 5;
constexpr int GripSize = 14;
// The grip sizes both ways only in its innermost corner; elsewhere it is border or paper.
constexpr int CornerSize = 8;
constexpr int SnapDistance = 20;
constexpr int NavBarHeight = 19;
// The band holds the bookmark, the date from this left edge on, and the toggle at the right.
constexpr TPoint BookmarkPlace{4, 2};
constexpr int StampLeft = 24;
constexpr int ToggleSize = 12;
constexpr int ToggleRightGap = 5;
constexpr int ToggleTop = 4;
// The text lies below the band and above the grip.
constexpr int MemoLeft = 4;
constexpr int MemoTop = 24;
constexpr int MemoBottomRoom = 18;

int SnapBetween(int value, int low, int high)
{
    if (value >= high - SnapDistance)
        value = high;
    return value <= low + SnapDistance ? low : value;
}

Qt::CursorShape CursorFor(Qt::Edges edges)
{
    const bool horizontal = edges.testAnyFlags(Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges.testAnyFlags(Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical)
        return edges.testFlag(Qt::LeftEdge) == edges.testFlag(Qt::TopEdge) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    return horizontal ? Qt::SizeHorCursor : vertical ? Qt::SizeVerCursor : Qt::ArrowCursor;
}

} // namespace

TNoteWindow::TNoteWindow(QWidget* parent) : TShadowViewer(parent), memo_(new QPlainTextEdit(this))
{
    SetFont(GetFont(FontId::GrammarText));
    memo_->setFont(ToQFont(Font()));
    memo_->setFrameShape(QFrame::NoFrame);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colors = memo_->palette();
    colors.setColor(QPalette::Base, ToQColor(GetSchemeColor(SchemeColor::NotePaper)));
    colors.setColor(QPalette::Text, ToQColor(Font().Color));
    memo_->setPalette(colors);
    memo_->document()->setDocumentMargin(1);
    setMinimumSize(MinimumSize);
}

QString TNoteWindow::Text() const
{
    return memo_->toPlainText();
}

void TNoteWindow::SetText(const QString& text)
{
    memo_->setPlainText(text);
}

void TNoteWindow::SetStamp(TDateTime stamp)
{
    if (std::exchange(stamp_, stamp) != stamp)
        Invalidate();
}

void TNoteWindow::SetCollapsed(bool collapsed)
{
    if (std::exchange(collapsed_, collapsed) == collapsed)
        return;
    if (collapsed)
        expandedHeight_ = height();
    memo_->setVisible(!collapsed);
    setMinimumSize(collapsed ? QSize(0, 0) : MinimumSize);
    resize(width(), collapsed ? BandHeight : expandedHeight_);
    if (!collapsed)
        MoveTo(BoundsRect().TopLeft());
}

TRect TNoteWindow::AllowedArea() const
{
    return {0, NavBarHeight, parentWidget()->width() - 2, parentWidget()->height() - 2};
}

void TNoteWindow::MoveTo(TPoint position)
{
    if (position == TPoint{0, 0})
        return move(0, 0);
    const TRect area = AllowedArea();
    move(SnapBetween(position.X, area.Left, area.Right - width()),
         SnapBetween(position.Y, area.Top, area.Bottom - height()));
}

TRect TNoteWindow::ToggleRect() const
{
    return TRect::Bounds(width() - ToggleSize - ToggleRightGap, ToggleTop, ToggleSize, ToggleSize);
}

void TNoteWindow::Paint()
{
    TCanvas& canvas = Canvas();
    const TColor frame = GetSchemeColor(SchemeColor::NoteBand);
    DrawBarBox(canvas, ClientRect(), BandHeight, frame, GetSchemeColor(SchemeColor::NotePaper),
               GetSchemeColor(SchemeColor::GrammarFrame));
    DrawSharedImage(canvas, BookmarkPlace, SharedImage::Bookmark16);
    DrawSharedImage(canvas, ToggleRect().TopLeft(), collapsed_ ? SharedImage::BigPlus : SharedImage::BigMinus);
    canvas.Font = {"Arial", 8};
    if (stamp_ != 0)
        canvas.DrawText(QLocale().toString(ToQDateTime(stamp_), QLocale::ShortFormat),
                        {StampLeft, 0, width() - StampLeft, BandHeight},
                        {TextFormat::SingleLine, TextFormat::VCenter, TextFormat::EndEllipsis});
    if (collapsed_)
        return;
    canvas.Pen.Color = frame;
    for (int size = 6; size <= GripSize; size += 4)
        canvas.Line({width() - size, height() - 4}, {width() - 3, height() - size - 1});
}

void TNoteWindow::resizeEvent(QResizeEvent*)
{
    memo_->setGeometry(MemoLeft, MemoTop, width() - 2 * MemoLeft, std::max(height() - MemoTop - MemoBottomRoom, 0));
}

Qt::Edges TNoteWindow::EdgesAt(TPoint point) const
{
    if (collapsed_ || ToggleRect().Contains(point))
        return {};
    if (point.X >= width() - CornerSize && point.Y >= height() - CornerSize)
        return Qt::RightEdge | Qt::BottomEdge;
    return Qt::Edges()
        .setFlag(Qt::LeftEdge, point.X < BorderWidth)
        .setFlag(Qt::TopEdge, point.Y < BorderWidth)
        .setFlag(Qt::RightEdge, point.X >= width() - BorderWidth)
        .setFlag(Qt::BottomEdge, point.Y >= height() - BorderWidth);
}

void TNoteWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (ToggleRect().Contains(MousePoint(*event))) {
        SetCollapsed(!collapsed_);
        return;
    }
    if (OnMoving)
        OnMoving();
    raise();
    drag_ = {event->globalPosition().toPoint(), BoundsRect(), EdgesAt(MousePoint(*event))};
}

void TNoteWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag_) {
        setCursor(CursorFor(EdgesAt(MousePoint(*event))));
        return;
    }
    const TPoint distance = FromQPoint(event->globalPosition().toPoint() - drag_->Start);
    if (drag_->Edges)
        Resize(*drag_, distance);
    else
        MoveTo(drag_->Bounds.TopLeft() + distance);
}

void TNoteWindow::mouseReleaseEvent(QMouseEvent*)
{
    drag_.reset();
}

void TNoteWindow::Resize(const TDrag& drag, TPoint distance)
{
    const TRect area = AllowedArea();
    TRect rect = drag.Bounds;
    if (drag.Edges.testFlag(Qt::LeftEdge))
        rect.Left = std::min(std::max(rect.Left + distance.X, area.Left), rect.Right - MinimumSize.width());
    if (drag.Edges.testFlag(Qt::TopEdge))
        rect.Top = std::min(std::max(rect.Top + distance.Y, area.Top), rect.Bottom - MinimumSize.height());
    if (drag.Edges.testFlag(Qt::RightEdge))
        rect.Right = std::min(rect.Right + distance.X, area.Right);
    if (drag.Edges.testFlag(Qt::BottomEdge))
        rect.Bottom = std::min(rect.Bottom + distance.Y, area.Bottom);
    SetBounds(rect);
}
