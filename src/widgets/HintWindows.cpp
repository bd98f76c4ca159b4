#include "widgets/HintWindows.h"

#include "base/graphics/TextOutput.h"
#include "widgets/SharedPictures.h"

#include <QGuiApplication>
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

void TGenericHintWindow::Paint()
{
    Canvas().FrameRect(ClientRect(), clSilver);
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
    TGenericHintWindow::Paint();
    const TSize size = MeasureText(MaxHintWidth);
    UniDrawText(Canvas(), Text(), ClientRect().Inflated((size.Width - width()) / 2, (size.Height - height()) / 2),
                {TextFormat::WordBreak, TextFormat::Center});
}

TSmoothHintWindow& SharedHintWindow()
{
    static std::unique_ptr<TSmoothHintWindow> window;
    if (!window) {
        window = std::make_unique<TSmoothHintWindow>();
        qAddPostRoutine([] { window.reset(); });
    }
    return *window;
}

void ShowTextTooltip(TCustomControl& control, TPoint position, const QString& text)
{
    // Qt moves a tooltip clear of the mouse pointer by about this much.
    constexpr TPoint PointerClearance{2, 16};
    const TFont& font = control.Font();
    const QString html =
        QString("<span style=\"white-space: pre; font-family: '%1'; font-size: %2px; font-weight: %3\">"
                "%4</span>")
            .arg(font.Name.toHtmlEscaped(), QString::number(font.PixelSize),
                 font.Style.Has(FontStyle::Bold) ? "bold" : "normal", text.toHtmlEscaped());
    QToolTip::showText(ToQPoint(control.ClientToScreen(position - PointerClearance)), html, &control, control.rect());
}
