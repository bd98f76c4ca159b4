#include "widgets/HintWindows.h"

#include "base/graphics/TextOutput.h"
#include "platform/gui/QtConvert.h"
#include "widgets/SharedPictures.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QToolTip>

namespace {

constexpr int MaxHintWidth = 480;
constexpr int FadeInMs = 250;
constexpr int FadeOutMs = 500;
constexpr int IconGap = 8;

} // namespace

TGenericHintWindow::TGenericHintWindow(QWidget* owner)
    : TCustomControl(owner, Qt::ToolTip | Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetColor(clWhite);
}

void TGenericHintWindow::SetText(const QString& text)
{
    text_ = text;
    Invalidate();
}

// A raised edge: light above and to the left, dark below and to the right.
void TGenericHintWindow::Paint()
{
    const TRect r = ClientRect();
    Canvas().FillRect({r.Left, r.Top, r.Right, r.Top + 1}, clSilver);
    Canvas().FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, clSilver);
    Canvas().FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, clGray);
    Canvas().FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, clGray);
}

TSize TGenericHintWindow::MeasureText(int maxWidth) const
{
    TCanvas canvas;
    canvas.Font = Font();
    return UniMeasureText(canvas, text_, maxWidth, TextFormat::WordBreak);
}

TRect TCalibrationHintWindow::CalcHintRect(int maxWidth) const
{
    return TRect::Bounds({}, MeasureText(maxWidth)).Inflated(4, 3).Offset(4, 3);
}

void TCalibrationHintWindow::Paint()
{
    TGenericHintWindow::Paint();
    const TRect icon = CenteredImageRect(ClientRect(), SharedImage::MixerMicro)
                           .Offset(-(IconGap + UniCanvasTextWidth(Canvas(), Text())) / 2, 0);
    DrawSharedImage(Canvas(), icon.TopLeft(), SharedImage::MixerMicro);
    UniDrawText(Canvas(), Text(), {icon.Right + IconGap, 0, width(), height()},
                {TextFormat::SingleLine, TextFormat::VCenter});
}

TSmoothHintWindow::TSmoothHintWindow() : fade_(this, "windowOpacity")
{
    hideTimer_.setSingleShot(true);
    hideTimer_.callOnTimeout([this] { Hide(); });
    connect(&fade_, &QAbstractAnimation::finished, this, [this] { setVisible(fade_.endValue().toDouble() > 0); });
}

void TSmoothHintWindow::ShowHint(int x, int y, const QString& text, int timeoutMs)
{
    constexpr int Padding = 20;
    SetText(text);
    const TSize size = MeasureText(MaxHintWidth);
    const QScreen* target = QGuiApplication::screenAt({x, y});
    const int screenRight = FromQRect((target ? target : screen())->geometry()).Right;
    SetBounds(
        TRect::Bounds(std::min(x, screenRight - size.Width - Padding), y, size.Width + Padding, size.Height + Padding));
    setWindowOpacity(0);
    show();
    FadeTo(1, FadeInMs);
    if (timeoutMs > 0)
        hideTimer_.start(timeoutMs);
    else
        hideTimer_.stop();
}

void TSmoothHintWindow::Hide()
{
    hideTimer_.stop();
    FadeTo(0, FadeOutMs);
}

void TSmoothHintWindow::FadeTo(double opacity, int durationMs)
{
    fade_.stop();
    fade_.setEndValue(opacity);
    fade_.setDuration(durationMs);
    fade_.start();
}

void TSmoothHintWindow::Paint()
{
    Canvas().FrameRect(ClientRect(), clSilver);
    const TSize size = MeasureText(MaxHintWidth);
    UniDrawText(Canvas(), Text(), ClientRect().Inflated((size.Width - width()) / 2, (size.Height - height()) / 2),
                {TextFormat::WordBreak, TextFormat::Center});
}

namespace {

// One of a kind that lives as long as the application object.
template <class Window>
Window& SharedWindow()
{
    static std::unique_ptr<Window> window;
    if (!window) {
        window = std::make_unique<Window>();
        qAddPostRoutine([] { window.reset(); });
    }
    return *window;
}

} // namespace

TSmoothHintWindow& SharedHintWindow()
{
    return SharedWindow<TSmoothHintWindow>();
}

namespace {

class TTextTooltip : public TGenericHintWindow
{
public:
    TTextTooltip()
    {
        hideTimer_.setSingleShot(true);
        hideTimer_.callOnTimeout([this] { Hide(); });
    }

    void ShowOver(TCustomControl& control, TPoint position, const QString& text)
    {
        // Qt's own tooltip takes the pointer where it lies over the control, and so goes at once.
        constexpr int ShownMs = 10'000;
        hideTimer_.start(ShownMs);
        // Told again while the pointer moves over the control.
        if (control_ == &control && Text() == text && isVisible())
            return;
        Hide();
        TakeLookOf(control);
        SetText(text);
        SetBounds(OnScreen(TRect::Bounds(control.ClientToScreen(position), NeededSize(control)), control));
        control_ = &control;
        control.installEventFilter(this);
        show();
        raise();
    }

    void Hide()
    {
        hideTimer_.stop();
        if (control_)
            control_->removeEventFilter(this);
        control_ = nullptr;
        hide();
    }

    bool IsShown() const { return isVisible(); }

protected:
    void Paint() override
    {
        Canvas().FrameRect(ClientRect(), Font().Color);
        UniDrawText(Canvas(), Text(), ClientRect().Inflated(-TextMargin.Width, -TextMargin.Height),
                    TextFormat::WordBreak);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::Hide:
            Hide();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Around the text. A hint placed 3 pixels left of a caption starts its text where the caption starts.
    static constexpr TSize TextMargin{3, 1};

    // The control's font, in the colours of the desktop's tooltips, so that it reads on their background.
    void TakeLookOf(const TCustomControl& control)
    {
        TFont font = control.Font();
        font.Color = FromQColor(QToolTip::palette().color(QPalette::ToolTipText));
        SetFont(font);
        SetColor(FromQColor(QToolTip::palette().color(QPalette::ToolTipBase)));
    }

    // The text broken at words only where it is wider than the screen, or where it breaks its lines itself.
    TSize NeededSize(const TCustomControl& control) const
    {
        const QScreen* screen = control.screen();
        const int widest = screen ? screen->availableGeometry().width() - 2 * TextMargin.Width : MaxHintWidth;
        const TSize text = MeasureText(widest);
        return {text.Width + 2 * TextMargin.Width, text.Height + 2 * TextMargin.Height};
    }

    static TRect OnScreen(const TRect& bounds, const TCustomControl& control)
    {
        const QScreen* screen = control.screen();
        return screen ? bounds.Offset(std::min(0, FromQRect(screen->availableGeometry()).Right - bounds.Right), 0)
                      : bounds;
    }

    QPointer<QWidget> control_;
    QTimer hideTimer_;
};

} // namespace

void ShowTextTooltip(TCustomControl& control, TPoint position, const QString& text)
{
    SharedWindow<TTextTooltip>().ShowOver(control, position, text);
}

const TGenericHintWindow* ShownTextTooltip()
{
    const TTextTooltip& tooltip = SharedWindow<TTextTooltip>();
    return tooltip.IsShown() ? &tooltip : nullptr;
}
