#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "exercises/editor/VekWideEditor.h"
#include "frame/FrameSurface.h"
#include "frame/layout/FrameLayout.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ScopeExit.h"
#include "platform/gui/Application.h"
#include "platform/gui/Messages.h"
#include "platform/gui/QtConvert.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QWheelEvent>

#include <gmock/gmock.h>

#include <array>
#include <map>

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class TFailingScreen : public TVekForm
{
public:
    using TVekForm::TVekForm;

    void PrepareShow() override { throw Exception("The screen lost its pictures"); }

    int Presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++Presses;
        event->accept();
    }
};

// Paints itself, and the control inside it, red for the frame's snapshot alone.
class TMarkedScreen : public TVekForm
{
public:
    using TVekForm::TVekForm;

    static bool Snapshotting() { return FrameState().TakingSnapshot && FrameState().PaintingForPrint; }

    class TInner : public TCustomControl
    {
    public:
        using TCustomControl::TCustomControl;

    protected:
        void Paint() override { Canvas().FillRect(ClientRect(), Snapshotting() ? clRed : clBlue); }
    };

    TInner Inner{this};

    // A plain widget of the toolkit's, as a scroll bar or a label is, whose memory beyond a widget's shows a write
    // meant for one of our controls.
    class TPlainWidget : public QWidget
    {
    public:
        using QWidget::QWidget;
        std::array<unsigned char, 512> Untouched{};
    };
    static_assert(sizeof(TPlainWidget) >= sizeof(TCustomControl), "a control's own fields must all lie in Untouched");

    TPlainWidget Plain{this};

protected:
    void Paint() override { Canvas().FillRect(ClientRect(), Snapshotting() ? clRed : clWhite); }
};

// Counts the paint events of the widgets it watches.
class TPaintCounter : public QObject
{
public:
    void Watch(QWidget& widget) { widget.installEventFilter(this); }
    int operator[](const QWidget& widget) const { return counts_.contains(&widget) ? counts_.at(&widget) : 0; }
    void Clear() { counts_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts_[watched];
        return false;
    }

private:
    std::map<const QObject*, int> counts_;
};

// A widget of 100 by 100 pixels at its parent's corner, which takes the keyboard and counts the input that reaches it.
class TInputCounter : public QWidget
{
public:
    explicit TInputCounter(QWidget* parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(0, 0, 100, 100);
        show();
    }

    int Clicks = 0, Presses = 0, Releases = 0, Turns = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++Clicks;
        event->accept();
    }
    void keyPressEvent(QKeyEvent*) override { ++Presses; }
    void keyReleaseEvent(QKeyEvent*) override { ++Releases; }
    void wheelEvent(QWheelEvent* event) override
    {
        ++Turns;
        event->accept();
    }
};

// A window in the classic layout, and beside what a test puts in it a widget that shows when the window has painted
// what was due.
class WindowWithWitness : public testing::Test
{
protected:
    WindowWithWitness() { paints.Watch(beside); }

    void PaintWhatIsDue()
    {
        const int before = paints[beside];
        beside.update();
        EXPECT_TRUE(WaitFor([&] { return paints[beside] > before; }));
    }

    TScreenStage stage{Layout::Classic};
    QWidget window;
    QWidget beside{&window};
    TPaintCounter paints;
};

// The surface holds the screen and nothing else.
class FrameSurface : public WindowWithWitness
{
protected:
    FrameSurface()
    {
        const int width = Settings().ContentClientWidth, height = Settings().ContentClientHeight;
        surface.setParent(&window);
        surface.setGeometry(0, 0, width, height);
        beside.setGeometry(width, 0, 20, 20);
        window.resize(width + beside.width(), height);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    ~FrameSurface() override { SetMessageBoxHandler(nullptr); }

    QScrollBar bar;
    TFrameSurface surface{bar};
};

// A frame that scrolls, as on a small screen, over a surface whose every band of rows has a colour of its own.
class ScrolledFrameSurface : public WindowWithWitness
{
protected:
    class TBands : public QWidget
    {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            constexpr int bandHeight = 20;
            QPainter painter(this);
            for (int top = 0; top < height(); top += bandHeight)
                painter.fillRect(0, top, width(), bandHeight, QColor::fromHsv(top / bandHeight * 37 % 360, 200, 220));
        }
    };

    ScrolledFrameSurface()
    {
        scroller.setGeometry(0, 0, 320, 400);
        scroller.setWidgetResizable(true);
        scroller.setWidget(surface);
        surface->setMinimumSize(300, 1200);
        bands.setGeometry(0, 0, 300, 1200);
        beside.setGeometry(320, 0, 20, 20);
        window.resize(340, 400);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // What the learner sees of the frame.
    QImage Shown() const { return window.screen()->grabWindow(window.winId(), 0, 0, 300, 400).toImage(); }

    QScrollArea scroller{&window};
    QScrollBar& bar = *scroller.verticalScrollBar();
    TFrameSurface* surface = new TFrameSurface(bar);
    TBands bands{surface};
};

} // namespace

// The cover holds the window as the learner had scrolled it, not as it lay before.
TEST_F(ScrolledFrameSurface, TheCoverShowsTheFrameWhereTheLearnerHadScrolledIt)
{
    const QImage atTheTop = Shown();
    for (int step = 1; step <= 10; ++step) {
        bar.setValue(step * 16);
        PaintWhatIsDue();
    }
    const QImage scrolled = Shown();
    ASSERT_NE(scrolled, atTheTop);

    surface->SetCovered(true);
    PaintWhatIsDue();
    EXPECT_EQ(Shown(), scrolled);
    surface->SetCovered(false);
}

// Two notches of the wheel turned towards the learner, which the widget under the mouse leaves to the frame, move the
// frame 32 pixels down; over a box that the learner types in, or an editor that shows its scroll bar, it stays.
TEST_F(ScrolledFrameSurface, TheWheelMovesTheFrameButNotUnderATypingBoxOrAnEditorWithAScrollBar)
{
    TWideEditorControl viewer(surface);
    TVekWideEditorControl box(surface);
    TWideEditorControl barred(surface);
    barred.SetScrollBars(ssVertical);
    barred.SetScrollBarsAlwaysVisible(true);
    const struct
    {
        QWidget* Under;
        int Moved;
    } cases[] = {{&bands, 32}, {&viewer, 32}, {&box, 0}, {&barred, 0}};
    int top = 150;
    for (const auto& [under, moved] : cases) {
        if (under != &bands)
            under->setGeometry(20, std::exchange(top, top + 120), 200, 100);
        under->show();
    }
    ASSERT_TRUE(barred.ShowsVerticalScrollBar());

    for (const auto& [under, moved] : cases) {
        bar.setValue(100);
        const QPointF middle = under->geometry().center();
        QWheelEvent turn(middle, surface->mapToGlobal(middle), {}, {0, -2 * QWheelEvent::DefaultDeltasPerStep},
                         Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface, &turn);
        EXPECT_EQ(bar.value(), 100 + moved) << under->y();
    }
}

TEST_F(FrameSurface, AScreenThatFailsOnItsWayInIsReportedAndLeavesAWindowThatPaintsAndTakesClicks)
{
    std::vector<std::string> told;
    SetMessageBoxHandler([&](const TMessageBox& box) {
        told.push_back(box.Text.toStdString());
        return MessageButton::Ok;
    });
    surface.SetCovered(true);
    const TFormPtr<TFailingScreen> screen = CreateForm<TFailingScreen>(stage, &surface);
    paints.Watch(*screen);

    surface.ShowScreen(screen.get());
    EXPECT_THAT(told, ElementsAre(HasSubstr("The screen lost its pictures")));
    EXPECT_TRUE(screen->isVisible());
    PaintWhatIsDue();
    EXPECT_GT(paints[*screen], 0);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, screen->geometry().center());
    EXPECT_EQ(screen->Presses, 1);
}

// The snapshot paints the screen and what lies in it afresh for itself, whatever pictures they keep, and leaves them
// to paint as before.
TEST_F(FrameSurface, PaintsTheScreensSnapshotAfreshAndOnlyForItself)
{
    const TFormPtr<TMarkedScreen> screen = CreateForm<TMarkedScreen>(stage, &surface);
    surface.ShowScreen(screen.get());
    screen->Inner.setGeometry(100, 200, 50, 50);
    screen->Inner.show();
    PaintWhatIsDue();

    const TBitmap snapshot = SnapshotOfContent(*screen);
    ASSERT_EQ(snapshot.Width(), screen->width());
    EXPECT_EQ(snapshot.Pixel(10, 10), clRed);
    EXPECT_EQ(snapshot.Pixel(120, 200 - 108 + 20), clRed);
    const TBitmap after(screen->grab().toImage());
    EXPECT_EQ(after.Pixel(10, 150), clWhite);
    EXPECT_EQ(after.Pixel(120, 220), clBlue);
    EXPECT_THAT(screen->Plain.Untouched, Each(0));
}

// What lies under the cover may change as it likes: nothing of it paints until the cover lifts, and then each widget
// paints once, whether it paints all of itself or lets the surface show through.
TEST_F(FrameSurface, HoldsThePictureUnderTheCoverAndPaintsEachWidgetOnceWhenItLifts)
{
    QWidget clear(&surface);
    QWidget opaque(&surface);
    opaque.setAttribute(Qt::WA_OpaquePaintEvent);
    for (QWidget* widget : {&clear, &opaque}) {
        widget->resize(100, 100);
        widget->show();
        paints.Watch(*widget);
    }
    PaintWhatIsDue();
    paints.Clear();

    // A surface that never scrolled is not painted into a picture for the cover.
    surface.SetCovered(true);
    EXPECT_EQ(paints[clear], 0);
    EXPECT_EQ(paints[opaque], 0);
    PaintWhatIsDue();
    paints.Clear();
    clear.move(200, 0);
    opaque.move(0, 200);
    clear.update();
    opaque.update();
    PaintWhatIsDue();
    EXPECT_EQ(paints[clear], 0);
    EXPECT_EQ(paints[opaque], 0);

    surface.ShowScreen(nullptr);
    PaintWhatIsDue();
    EXPECT_EQ(paints[clear], 1);
    EXPECT_EQ(paints[opaque], 1);
}

// Between two screens the learner's clicks, double clicks too, reach nothing that the cover hides.
TEST_F(FrameSurface, TakesTheClicksMeantForWhatLiesUnderTheCover)
{
    TInputCounter beneath(&surface);
    const QPoint middle = surface.mapTo(&window, beneath.geometry().center());

    surface.SetCovered(true);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, middle);
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, middle);
    EXPECT_EQ(beneath.Clicks, 0);

    surface.SetCovered(false);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, middle);
    EXPECT_EQ(beneath.Clicks, 1);
}

// The keys, shortcuts and wheel turns of the learner reach nothing that the cover hides either, though it has the
// keyboard, and a key that went down before the cover came sees its way up.
TEST_F(FrameSurface, TakesTheKeysAndTheWheelMeantForWhatLiesUnderTheCover)
{
    TInputCounter beneath(&surface);
    int shortcuts = 0;
    const QShortcut shortcut(Qt::Key_F5, &beneath, [&] { ++shortcuts; });
    window.activateWindow();
    beneath.setFocus();
    ASSERT_TRUE(WaitFor([&] { return beneath.hasFocus(); }));
    const auto turnTheWheel = [&] {
        const QPointF middle = beneath.rect().center();
        QWheelEvent turn(middle, beneath.mapToGlobal(middle), {}, {0, QWheelEvent::DefaultDeltasPerStep}, Qt::NoButton,
                         {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&beneath, &turn);
    };

    QTest::keyPress(window.windowHandle(), Qt::Key_Down);
    surface.SetCovered(true);
    QTest::keyRelease(window.windowHandle(), Qt::Key_Down);
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    QTest::keyClick(window.windowHandle(), Qt::Key_F5);
    turnTheWheel();
    EXPECT_EQ(beneath.Presses, 1);
    EXPECT_EQ(beneath.Releases, 3);
    EXPECT_EQ(shortcuts, 0);
    EXPECT_EQ(beneath.Turns, 0);

    surface.SetCovered(false);
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    QTest::keyClick(window.windowHandle(), Qt::Key_F5);
    turnTheWheel();
    EXPECT_EQ(beneath.Presses, 2);
    EXPECT_EQ(shortcuts, 1);
    EXPECT_EQ(beneath.Turns, 1);
}

// The frame's own key handling sees every key of the application first, as the language switch on Alt and the help on
// F1 need, also those that the cover keeps from the widgets beneath it. The hook here is made before the cover first
// shows, as the frame's is.
TEST_F(FrameSurface, LetsTheApplicationsKeyHookSeeTheKeysThatItTakes)
{
    QWidget beneath(&surface);
    beneath.setFocusPolicy(Qt::StrongFocus);
    beneath.setGeometry(0, 0, 100, 100);
    beneath.show();
    std::vector<int> seen;
    const TMessageHook hook([&](QObject&, QEvent& event) {
        if (event.type() != QEvent::KeyPress)
            return false;
        seen.push_back(static_cast<QKeyEvent&>(event).key());
        return static_cast<QKeyEvent&>(event).key() == Qt::Key_Alt;
    });
    window.activateWindow();
    beneath.setFocus();
    ASSERT_TRUE(WaitFor([&] { return beneath.hasFocus(); }));

    surface.SetCovered(true);
    QTest::keyClick(window.windowHandle(), Qt::Key_Alt);
    QTest::keyClick(window.windowHandle(), Qt::Key_F1);
    surface.SetCovered(false);
    EXPECT_THAT(seen, ElementsAre(Qt::Key_Alt, Qt::Key_F1));
}

// A window narrower or lower than the face-lift layout scrolls over it, and lays out what the learner sees: the screen
// moves in as far as the plan's least width allows, and the developer's caption gives the size that the window shows.
TEST(FrameSurfaceLayout, FollowsWhatTheWindowShowsOfTheFrame)
{
    TScreenStage stage{Layout::FaceLift};
    const TScopedValue developer(FrameState().DeveloperMode, true);
    QScrollArea scroller;
    scroller.setFrameShape(QFrame::NoFrame);
    scroller.setWidgetResizable(true);
    auto* surface = new TFrameSurface(*scroller.verticalScrollBar());
    scroller.setWidget(surface);
    surface->CreateSharedParts(stage);
    surface->setMinimumSize(ToQSize(MinFrameClientSize()));
    const TFormPtr<TMarkedScreen> screen = CreateForm<TMarkedScreen>(stage, surface);
    surface->ShowScreen(screen.get());
    scroller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scroller));

    const struct
    {
        QSize Window;
        int ScreenLeft;
    } cases[] = {
        // Narrower: the plan's least right edge at 140, and the screen 4 pixels beyond it, or where the width puts it.
        {{1010, 760}, 146},
        {{900, 600}, 144},
    };
    for (const auto& [window, screenLeft] : cases) {
        scroller.resize(window);
        // The scroll area settles its bars in a posted layout request.
        QCoreApplication::sendPostedEvents();
        const QSize shown = scroller.viewport()->size();
        EXPECT_EQ(screen->x(), screenLeft) << window.width() << " shown " << shown.width() << "x" << shown.height();
        EXPECT_EQ(scroller.windowTitle(), FrameState().AppTitle + Format(" (%d, %d)", shown.width(), shown.height()))
            << window.width();
    }
}
