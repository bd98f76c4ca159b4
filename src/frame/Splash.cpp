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
#include "widgets/services/Help.h"

namespace {

constexpr TSize PlaceholderSize{320, 328};
constexpr int FadeMs = 210;
constexpr int FrameMs = 20;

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

} // namespace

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
    SetBounds(TRect::Bounds({(screen.Width - picture_.Width()) / 2, (screen.Height - picture_.Height()) / 2},
                            picture_.Size()));
    setCursor(Qt::WaitCursor);
    if (!Settings().NoLogo) {
        logoTimer_.callOnTimeout([this] { Invalidate(); });
        logoTimer_.start(FrameMs);
    }
}

void TSplashWindow::Paint()
{
    Canvas().Draw(0, 0, picture_);
    if (!Settings().NoLogo)
        DrawLogo();
}

void TSplashWindow::DrawLogo()
{
    const TBitmap& background = SharedBitmap(SharedImage::LogoBackground);
    const TBitmap& strip = SharedBitmap(SharedImage::LogoStrip);
    const int size = strip.Height();
    const std::int64_t elapsed = GetTickCount() - startTick_;
    const int opacity = int(std::min<std::int64_t>(elapsed, FadeMs) * 255 / FadeMs);
    const int frame = int(std::max<std::int64_t>(elapsed - FadeMs, 0) / FrameMs % (strip.Width() / size));

    const int left = Settings().SplashLogoX - background.Width() / 2;
    const int top = Settings().SplashLogoY - background.Height() / 2;
    const int inset = (background.Width() - size) / 2;
    Canvas().Draw(left, top, background, opacity);
    Canvas().Draw(left + inset, top + inset, strip.Copy(TRect::Bounds(frame * size, 0, size, size)), opacity);
}
