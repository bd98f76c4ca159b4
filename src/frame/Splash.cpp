#include "frame/Splash.h"

#include "base/graphics/PictureFiles.h"
#include "base/graphics/TextOutput.h"
#include "base/images/SharedImage.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/RunOptions.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Clock.h"
#include "platform/gui/Application.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/ThreadWindow.h"
#include "widgets/services/Help.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <iostream>

namespace {

// Room below the text for a logo of the usual size at its usual place.
constexpr TSize PlaceholderSize{320, 352};
constexpr auto FadeStepTime = std::chrono::milliseconds(10);
constexpr auto TurnTime = std::chrono::milliseconds(20);
// The last frame stays that long before the picture goes.
constexpr auto LastFrameTime = std::chrono::milliseconds(250);
// The shadow to the right of and below the picture: its width, and how much of the light it takes where it is darkest.
constexpr int ShadowWidth = 5;
constexpr double ShadowDepth = 0.4;

// How far a pixel along one side lies inside the shadow's soft edges, from 0 outside to 1.
double ShadowCover(int position, int first, int end)
{
    const int inside = std::min(position - first + 1, end - position);
    return std::clamp(double(inside) / ShadowWidth, 0.0, 1.0);
}

// The screen beneath the picture and its shadow, darkened where the shadow falls: the picture offset by the shadow's
// width to the right and down, with soft edges. X11 draws no shadow without a compositor, so the picture brings its
// own. Null where the screen cannot be read.
QImage ShadowedBackdrop(const TRect& picture)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap beneath = screen ? screen->grabWindow(0, picture.Left, picture.Top, picture.Width() + ShadowWidth,
                                                        picture.Height() + ShadowWidth)
                                   : QPixmap();
    if (beneath.isNull())
        return {};
    QImage backdrop = beneath.toImage().convertToFormat(QImage::Format_RGB32);
    // Whatever ratio the screen gives, the window takes the picture's logical size and the shadow.
    const double scale = double(backdrop.width()) / (picture.Width() + ShadowWidth);
    backdrop.setDevicePixelRatio(scale);
    for (int y = 0; y < backdrop.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(backdrop.scanLine(y));
        const int logicalY = int(y / scale);
        const double coverY = ShadowCover(logicalY, ShadowWidth, picture.Height() + ShadowWidth);
        for (int x = 0; x < backdrop.width(); ++x) {
            const int logicalX = int(x / scale);
            const double light =
                1 - ShadowDepth * coverY * ShadowCover(logicalX, ShadowWidth, picture.Width() + ShadowWidth);
            const QRgb pixel = row[x];
            row[x] = qRgb(int(qRed(pixel) * light), int(qGreen(pixel) * light), int(qBlue(pixel) * light));
        }
    }
    return backdrop;
}

TBitmap ComposePicture(const QString& titleLine)
{
    const TCourseSettings& settings = Settings();
    const TBitmap ground = LoadPictureOrPlaceholder("SPLASH.JPG", {.Size = PlaceholderSize}).Bitmap;
    TBitmap picture = TBitmap::ForScreen(ground.Width(), ground.Height());
    TCanvas canvas(picture);
    canvas.Draw(0, 0, ground);
    canvas.Font = TFont("Arial", 8, {}, settings.SplashTextColor);
    const TRect block = TRect::Bounds(settings.SplashTextLeft, settings.SplashTextTop,
                                      settings.SplashTextWidth != 0 ? settings.SplashTextWidth : ground.Width(),
                                      settings.SplashTextHeight != 0 ? settings.SplashTextHeight : ground.Height());
    UniDrawText(canvas, SplashText(titleLine), block,
                TTextFormat::FromBits(settings.SplashTextAlignment) | TextFormat::WordBreak);
    return picture;
}

// The thread's part: the fade, then turns until it is told to stop, which it does at the end of a turn, on the first
// frame.
void DrawLogo(const std::stop_token& stop, const TLogoFrames& frames, TThreadWindow& window)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    const auto show = [&](const QImage& picture, Clock::duration time) {
        window.Show(picture);
        std::this_thread::sleep_until(next += time);
    };
    for (int step = 0; step < TLogoFrames::FadeSteps && !stop.stop_requested(); ++step)
        show(frames.Fading(step), FadeStepTime);
    for (int frame = 0;; frame = (frame + 1) % frames.TurnCount()) {
        show(frames.Turning(frame), TurnTime);
        if (frame == 0 && stop.stop_requested())
            break;
    }
    std::this_thread::sleep_for(LastFrameTime);
}

} // namespace

TLogoFrames::TLogoFrames(const QImage& under, const QImage& background, const QImage& strip)
    : under_(under.convertToFormat(QImage::Format_RGB32)), background_(background), strip_(strip),
      frameSize_(std::max(strip.height(), 1)), turnCount_(std::max(strip.width() / frameSize_, 1)),
      inset_((background.width() - frameSize_) / 2)
{
    withBackground_ = under_;
    QPainter(&withBackground_).drawImage(0, 0, background_);
}

QImage TLogoFrames::Fading(int step) const
{
    QImage picture = under_;
    QPainter painter(&picture);
    painter.setOpacity(double(step) / (FadeSteps - 1));
    painter.drawImage(0, 0, background_);
    painter.drawImage(inset_, inset_, strip_, 0, 0, frameSize_, frameSize_);
    return picture;
}

QImage TLogoFrames::Turning(int frame) const
{
    QImage picture = withBackground_;
    QPainter(&picture).drawImage(inset_, inset_, strip_, frame * frameSize_, 0, frameSize_, frameSize_);
    return picture;
}

QString SplashText(const QString& titleLine)
{
    QString version = ProjectInterface().GetVersion();
    if (version.isEmpty())
        version = GetAppText(AppMsgVersionNotice);
    else if (version == "*")
        version.clear();
    if (!RunOptions().CourseExecutable.isEmpty())
        version += " F";
    return QStringList{titleLine, version, GetCopyrightText()}.join("\r\n");
}

TSplashWindow::TSplashWindow(const QString& titleLine)
    : TCustomControl(nullptr, Qt::SplashScreen), picture_(ComposePicture(titleLine)), startTick_(GetTickCount())
{
    const TSize screen = ScreenSize();
    const TRect bounds = TRect::Bounds({(screen.Width - picture_.Width()) / 2, (screen.Height - picture_.Height()) / 2},
                                       picture_.Size());
    if (const QImage backdrop = ShadowedBackdrop(bounds); !backdrop.isNull())
        backdrop_ = TBitmap(backdrop);
    SetBounds(backdrop_.IsEmpty() ? bounds : TRect::Bounds(bounds.TopLeft(), backdrop_.Size()));
    setCursor(Qt::WaitCursor);
    if (!Settings().NoLogo)
        frames_ = std::make_unique<TLogoFrames>(picture_.Copy(LogoRect()).Image(),
                                                SharedBitmap(SharedImage::LogoBackground).Image(),
                                                SharedBitmap(SharedImage::LogoStrip).Image());
}

TSplashWindow::~TSplashWindow()
{
    logoThread_ = {};
}

TRect TSplashWindow::LogoRect() const
{
    const TBitmap& background = SharedBitmap(SharedImage::LogoBackground);
    return TRect::Bounds(Settings().SplashLogoX - background.Width() / 2,
                         Settings().SplashLogoY - background.Height() / 2, background.Width(), background.Height());
}

void TSplashWindow::showEvent(QShowEvent* event)
{
    TCustomControl::showEvent(event);
    if (frames_ && !logoWindow_ && !logoTimer_.isActive())
        StartLogo();
}

void TSplashWindow::StartLogo()
{
    logoWindow_ = TThreadWindow::Create(*this, ToQRect(LogoRect()));
    if (!logoWindow_) {
        logoTimer_.callOnTimeout([this] { Invalidate(); });
        logoTimer_.start(TurnTime);
        return;
    }
    logoThread_ = std::jthread([frames = frames_.get(), window = logoWindow_.get()](const std::stop_token& stop) {
        try {
            DrawLogo(stop, *frames, *window);
        } catch (const std::exception& error) {
            std::cerr << "The start logo stopped: " << error.what() << '\n';
        }
    });
}

void TSplashWindow::Paint()
{
    if (!backdrop_.IsEmpty())
        Canvas().Draw(0, 0, backdrop_);
    Canvas().Draw(0, 0, picture_);
    // The thread's window lies over the logo, and the window system keeps this painting off it.
    if (frames_ && !logoWindow_) {
        const TRect logo = LogoRect();
        Canvas().Draw(logo.Left, logo.Top, TBitmap(LogoAt(GetTickCount() - startTick_)));
    }
}

// The same pictures in the same times as the thread shows them.
QImage TSplashWindow::LogoAt(std::int64_t elapsed) const
{
    const std::int64_t fade = TLogoFrames::FadeSteps * FadeStepTime.count();
    if (elapsed < fade)
        return frames_->Fading(int(elapsed / FadeStepTime.count()));
    return frames_->Turning(int((elapsed - fade) / TurnTime.count() % frames_->TurnCount()));
}
