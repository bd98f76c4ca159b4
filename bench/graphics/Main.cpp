#include "base/graphics/AlphaPixels.h"
#include "base/graphics/Resample.h"
#include "base/graphics/TextOutput.h"
#include "report/Report.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <random>

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

TBitmap Noise()
{
    TBitmap bitmap(800, 600, pf32bit);
    std::mt19937 random;
    for (TPixel& pixel : bitmap.Pixels())
        pixel = std::bit_cast<TPixel>(std::uint32_t(random()));
    return bitmap;
}

void CompareBlending()
{
    const TBitmap source = Noise();
    TBitmap target(800, 600);
    QImage image = target.Image().copy();
    ReportAtMost("BlendPixels against QPainter", MeasureSeconds([&] { BlendPixels(source.Pixels(), target.Pixels()); }),
                 MeasureSeconds([&] { QPainter(&image).drawImage(0, 0, source.Image()); }), 3);
}

void CompareScaling()
{
    constexpr int Width = 512;
    constexpr int Height = 384;
    const TBitmap source = Noise();
    QImage target(Width, Height, QImage::Format_ARGB32);
    const auto scaleWithLibrary = [&] {
        SwsContext* scaler = sws_getContext(source.Width(), source.Height(), AV_PIX_FMT_BGRA, Width, Height,
                                            AV_PIX_FMT_BGRA, SWS_LANCZOS, nullptr, nullptr, nullptr);
        const std::uint8_t* from[4] = {source.Image().bits()};
        const int fromStride[4] = {int(source.Image().bytesPerLine())};
        std::uint8_t* to[4] = {target.bits()};
        const int toStride[4] = {int(target.bytesPerLine())};
        sws_scale(scaler, from, fromStride, 0, source.Height(), to, toStride);
        sws_freeContext(scaler);
    };
    ReportAtMost("Lanczos scaling against libswscale", MeasureSeconds([&] { Stretch(source, Width, Height); }),
                 MeasureSeconds(scaleWithLibrary), 3);
}

void CompareMeasuring(const std::string& name, TLanguage language, const QString& text)
{
    TextSettings().TextLanguage = language;
    const TFont font;
    const QFontMetrics metrics(ToQFont(font));
    ReportAtMost("UniGetTextExtent against QFontMetrics, " + name,
                 MeasureSeconds([&] { benchmark::DoNotOptimize(UniGetTextExtent(font, text)); }),
                 MeasureSeconds([&] { benchmark::DoNotOptimize(metrics.horizontalAdvance(text)); }), 2);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    CompareBlending();
    CompareScaling();
    CompareMeasuring("Latin", LANG_NONE, "Where is the nearest station, please?");
    CompareMeasuring("mixed", LANG_JAPANESE, "The station 駅はどこですか is near");
    return BenchmarkExitCode();
}
