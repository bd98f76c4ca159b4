#include "frame/FrameSurface.h"

#include "base/graphics/Resample.h"
#include "base/graphics/VekGraphics.h"
#include "base/images/Cursors.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/Messages.h"
#include "base/style/LayoutMetrics.h"
#include "exercises/editor/VekWideEditor.h"
#include "frame/layout/FrameLayout.h"
#include "frame/portal/PortalPage.h"
#include "plan/window/PlanTreeView.h"
#include "plan/window/SagiPlanForm.h"
#include "platform/core/Format.h"
#include "platform/core/ScopeExit.h"
#include "platform/gui/Application.h"
#include "platform/gui/QtConvert.h"
#include "screens/base/ScreenParts.h"
#include "screens/base/VekForms.h"
#include "widgets/FixedColors.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

class TStillPicture : public TCustomControl
{
public:
    explicit TStillPicture(QWidget* parent) : TCustomControl(parent) { hide(); }

    void SetPicture(TBitmap picture)
    {
        picture_ = std::move(picture);
        Invalidate();
    }

    std::function<void()> OnClick;

protected:
    void Paint() override { Canvas().Draw(0, 0, picture_); }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (OnClick && event->button() == Qt::LeftButton && rect().contains(event->pos()))
            OnClick();
    }

private:
    TBitmap picture_;
};

// Takes the clicks, keys and wheel turns meant for what lies beneath, whatever has the keyboard there. It never erases,
// and without a picture it paints nothing either, so the window goes on showing what was there when it appeared.
class TScreenCover : public QWidget
{
public:
    explicit TScreenCover(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }

    void SetPicture(QPixmap picture, QPoint at)
    {
        picture_ = std::move(picture);
        pictureAt_ = at;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!picture_.isNull())
            QPainter(this).drawPixmap(pictureAt_, picture_);
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
    void showEvent(QShowEvent*) override { QCoreApplication::instance()->installEventFilter(this); }
    void hideEvent(QHideEvent*) override { QCoreApplication::instance()->removeEventFilter(this); }

    // A key that goes up passes, so that whoever saw it go down sees it go up too.
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::Wheel)
            return false;
        const QWidget* beneath = receiver->isWidgetType() ? static_cast<QWidget*>(receiver) : nullptr;
        if (!beneath || beneath == this || !parentWidget()->isAncestorOf(beneath))
            return false;
        // The key comes to the cover instead, as a click does: the application's own key handling, which this filter
        // would otherwise run ahead of, sees it on its way, the language switch on Alt and the help on F1 among it.
        if (type == QEvent::KeyPress)
            QCoreApplication::sendEvent(this, event);
        // An override taken keeps the key from the shortcuts, and sends it on as a key, which comes here.
        event->accept();
        return true;
    }

private:
    QPixmap picture_;
    QPoint pictureAt_;
};

namespace {

constexpr int PixelsPerNotch = 16;

void Place(QWidget* widget, const TRect& bounds)
{
    if (!widget)
        return;
    if (!bounds.IsEmpty())
        widget->setGeometry(ToQRect(bounds));
    widget->setVisible(!bounds.IsEmpty());
}

// Marks the control and each one inside it for a paint of its own, not the picture that it keeps. Our controls carry
// no meta-object of their own, so Qt would take any widget for one: a scroll bar or a label among them must not be.
void InvalidateAll(TCustomControl& control)
{
    control.Invalidate();
    for (QWidget* child : control.findChildren<QWidget*>())
        if (auto* custom = dynamic_cast<TCustomControl*>(child))
            custom->Invalidate();
}

} // namespace

// The screen's content panel, with a plain strip where the voice-command panel overlaps it.
TBitmap SnapshotOfContent(TVekForm& screen)
{
    constexpr int contentTop = 108;
    constexpr int stripLeft = 16;

    TBitmap snapshot;
    {
        const TScopedValue painting(FrameState().PaintingForPrint, true);
        const TScopedValue snapshotting(FrameState().TakingSnapshot, true);
        screen.HideOverlays();
        InvalidateAll(screen);
        snapshot = TBitmap(screen.grab(ToQRect({0, contentTop, screen.width(), screen.height()})).toImage());
        screen.ShowOverlays();
    }
    InvalidateAll(screen);
    if (screen.HasVideoDisplay() && screen.GetVocaroPanel().isVisible()) {
        TCanvas canvas(snapshot);
        canvas.Brush.Color = FaceLiftGrooveFill;
        canvas.Pen.Color = FaceLiftGrooveEdge;
        canvas.Rectangle({stripLeft, 0, GetLayoutMetric(LayoutMetric::VocaroPanelWidth),
                          GetLayoutMetric(LayoutMetric::VocaroMeterHeight)});
    }
    return snapshot;
}

TFrameSurface::TFrameSurface(QScrollBar& verticalBar)
    : verticalBar_(verticalBar), cover_(std::make_unique<TScreenCover>(this)),
      thumbnail_(std::make_unique<TStillPicture>(this))
{
    SetColor(clWhite);
    thumbnail_->setCursor(GetProgramCursor(ProgramCursor::Link));
    thumbnail_->OnClick = [] { SendMessage(MainForm(), AppMessage::ScreenCommand, Command::ThumbnailModeOff); };
}

TFrameSurface::~TFrameSurface() = default;

void TFrameSurface::CreateSharedParts(IScreenHost& host)
{
    parts_ = std::make_unique<TScreenParts>(host, this);
}

void TFrameSurface::Dock(TSagiPlanForm& plan)
{
    plan_ = &plan;
    plan.setParent(this, Qt::Widget);
}

void TFrameSurface::SetPortal(TPortalContainer* portal)
{
    portal_ = portal;
}

void TFrameSurface::ShowScreen(TVekForm* screen)
{
    screen_ = screen;
    try {
        const TScopeExit uncover([this] { SetCovered(false); });
        if (screen)
            screen->PrepareShow();
        Arrange();
        if (parts_) {
            parts_->VocaroPanel.raise();
            parts_->VideoDisplay.raise();
        }
        if (screen && !FrameState().ThumbnailMode)
            screen->ShowVocaroPanel();
    } catch (const std::exception& error) {
        // As after a failed set-up: the learner is told, and goes on from the plan or the navigation bar.
        Arrange();
        HandleException(error);
    }
}

// The face-lift layout follows what the window shows of the surface, not the surface's least size: in a window lower
// than the layout the plan ends above the window's bottom edge, and in a narrower one the screen moves in as far as the
// plan's least width allows; what lies beyond scrolls into view. The classic frame scrolls as a whole.
void TFrameSurface::Arrange()
{
    const TSize client = Settings().FaceLiftStyle ? FromQSize(ShownPart().size()) : ClientRect().Size();
    if (FrameState().DeveloperMode && parts_)
        window()->setWindowTitle(FrameState().AppTitle + Format(" (%d, %d)", client.Width, client.Height));

    const TFrameLayout layout = ComputeFrameLayout(client, plan_ ? plan_->HeaderHeight() : 0);
    Place(plan_, layout.Plan);
    Place(screen_, layout.Screen);
    Place(thumbnail_.get(), layout.Thumbnail);
    if (portal_)
        Place(portal_, portal_->HasPage ? layout.Portal : TRect());
    if (!parts_)
        return;

    Place(&parts_->NavBar, {0, 0, width(), TopBandHeight});
    // Whether these two are shown is the screen's decision.
    parts_->VideoDisplay.SetBounds(layout.VideoDisplay);
    parts_->VocaroPanel.SetBounds(layout.VocaroPanel);
    parts_->FitNamePlate(layout.CaptionRoom);
}

void TFrameSurface::SetCovered(bool covered)
{
    if (covered == cover_->isVisible())
        return;
    // Where the frame has scrolled since all of it was last painted, the window system moved the picture, and the
    // window's own copy of it may lag behind: a cover that painted nothing could bring back a picture from before the
    // scroll.
    if (covered && scrolled_) {
        const QRect shown = ShownPart();
        cover_->SetPicture(grab(shown), shown.topLeft());
    } else {
        cover_->SetPicture({}, {});
    }
    // An opaque widget on top clips away every paint beneath it, so the window keeps what it shows: cheaper than
    // painting the surface into a picture. Turning the surface's updates off instead would, on turning them on, mark
    // each of its widgets for a paint of its own, and paint those that let their parent show through twice.
    cover_->raise();
    Place(cover_.get(), covered ? ClientRect() : TRect());
    // What the cover hid now paints, all of it.
    if (!covered)
        scrolled_ = false;
}

QRect TFrameSurface::ShownPart() const
{
    QRect shown = rect();
    for (const QWidget* outer = parentWidget(); outer; outer = outer->parentWidget())
        shown &= QRect(mapFrom(outer, QPoint()), outer->size());
    return shown;
}

void TFrameSurface::UpdateThumbnail()
{
    if (screen_ && FrameState().ThumbnailMode)
        thumbnail_->SetPicture(
            Stretch(SnapshotOfContent(*screen_), thumbnail_->width(), thumbnail_->height(), ScreenScale()));
}

void TFrameSurface::Paint()
{
    if (parts_)
        DrawTitleBand(Canvas(), {0, TopBandHeight, width(), height()}, 0, height());
}

void TFrameSurface::resizeEvent(QResizeEvent* event)
{
    TCustomControl::resizeEvent(event);
    Arrange();
}

bool TFrameSurface::event(QEvent* event)
{
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    if (event->type() == QEvent::ParentChange && parentWidget())
        parentWidget()->installEventFilter(this);
    return TCustomControl::event(event);
}

bool TFrameSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        Arrange();
    return TCustomControl::eventFilter(watched, event);
}

void TFrameSurface::moveEvent(QMoveEvent* event)
{
    TCustomControl::moveEvent(event);
    // Not the move that each widget is told of before it first shows, which goes nowhere.
    if (event->pos() != event->oldPos())
        scrolled_ = true;
}

// The plan's tree and the learner's typing boxes keep the wheel for themselves, also where they have nothing to scroll,
// as does an editor that shows its scroll bar: the frame moves beneath none of them.
bool TFrameSurface::KeepsTheWheel(const QWidget* under) const
{
    for (const QWidget* widget = under; widget && widget != this; widget = widget->parentWidget()) {
        if (plan_ && widget == &plan_->CourseBuilderTree())
            return true;
        if (const auto* editor = dynamic_cast<const TWideEditorControl*>(widget))
            return dynamic_cast<const TVekWideEditorControl*>(editor) || editor->ShowsVerticalScrollBar();
    }
    return false;
}

void TFrameSurface::wheelEvent(QWheelEvent* event)
{
    if (KeepsTheWheel(childAt(event->position().toPoint())))
        return event->ignore();
    verticalBar_.setValue(verticalBar_.value() -
                          event->angleDelta().y() * PixelsPerNotch / QWheelEvent::DefaultDeltasPerStep);
}
