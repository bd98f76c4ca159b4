#include "base/images/ImageMod.h"

#include "base/graphics/AlphaPixels.h"
#include "base/graphics/VekGraphics.h"
#include "base/images/ImageListContents.h"
#include "base/images/SchemeColoring.h"
#include "base/images/collection/ArtworkNames.h"
#include "base/program/CourseSettings.h"
#include "platform/core/Exceptions.h"
#include "platform/gui/Canvas.h"

#include <QBuffer>
#include <QImageReader>

#include <utility>

std::string_view ArtworkData();

namespace {

TImageModule* instance = nullptr;

// The lock of the edition's locked items: its two grays, and the blues that the start and special editions give them.
constexpr TColor LockShadow = 0x8D999F, LockFace = 0xD8E4EA;
constexpr TColor BlueLockShadow = 0xA69183, BlueLockFace = 0xC6AD9C;

void ApplyTreatment(TBitmap& bitmap, ListTreatment treatment)
{
    switch (treatment) {
    case ListTreatment::Keyed:
        return;
    case ListTreatment::Shaded:
        return ShadeBitmapByScheme(bitmap);
    case ListTreatment::Tinted:
        return ShiftBitmapHls(bitmap, GetSchemeTint(SchemeTint::ListIcon));
    case ListTreatment::Recolored:
        return RecolorScoreDot(bitmap);
    case ListTreatment::Muted:
        return RecolorScoreDot(bitmap, GetSchemeColor(SchemeColor::Shade10));
    case ListTreatment::EditionLock:
        if (Settings().StartStyle || Settings().SpecialStyle)
            ReplaceBitmapColors(bitmap, {LockShadow, LockFace}, {BlueLockShadow, BlueLockFace});
        return;
    }
}

void AddDrawnImage(TImageList& list, const std::function<void(TCanvas&)>& draw)
{
    TBitmap bitmap(list.Width(), list.Height(), pf32bit, ImageModule().PictureScale);
    bitmap.Fill(clWhite, 0);
    TCanvas canvas(bitmap);
    draw(canvas);
    list.AddMasked(bitmap.Image());
}

void AddSchemePills(TImageList& list)
{
    using enum SchemeColor;
    for (const SchemeColor fill : {PillNone, PillPoor, PillFair, PillGood})
        AddDrawnImage(list, [&](TCanvas& canvas) {
            DrawPill(canvas, TRect::Bounds(0, 4, 16, 10), GetSchemeColor(PlanBackground), GetSchemeColor(fill),
                     clWhite);
        });
}

void AddSuggestionMark(TImageList& list)
{
    AddDrawnImage(list, [](TCanvas& canvas) {
        canvas.Pen.Color = canvas.Brush.Color = GetSchemeColor(SchemeColor::SuggestionMark);
        DrawTriangleArrow(canvas, TRect::Bounds(5, 3, 4, 8), ArrowDirection::Right);
    });
}

void AddDisabledImages(TImageList& list)
{
    for (int index = 0, count = list.Count(); index < count; ++index)
        list.AddMasked(list.Image(index, false));
}

// Told the format, the reader leaves alone the picture plugins that would otherwise each be loaded and asked
// whether they know the bytes better.
QImage Decode(std::string_view bytes, const QString& format)
{
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format.toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

class TImageModule::TDecodeOnce
{
public:
    explicit TDecodeOnce(const TImageModule& images) : images_(images) { images_.decoded_.emplace(); }
    TDecodeOnce(const TDecodeOnce&) = delete;
    TDecodeOnce& operator=(const TDecodeOnce&) = delete;
    ~TDecodeOnce() { images_.decoded_.reset(); }

private:
    const TImageModule& images_;
};

TImageModule::TImageModule()
    : shared_(std::size_t(SharedImage::Count)), pronTrainBitmaps_(std::size_t(RatingImage::Count)),
      scoreDotBitmaps_(std::size_t(RatingImage::Count))
{
    Collection.ReadDataInPlace(ArtworkData());
    PictureScale = ScreenScale();
    instance = this;
}

TImageModule::~TImageModule()
{
    if (instance == this)
        instance = nullptr;
}

std::optional<QImage> TImageModule::GetImageData(const QString& name) const
{
    static const QStringList pictureFormats{"BMP", "PNG", "JPG", "JPEG", "GIF", "TIF", "TIFF", "ICO"};
    const QString format = WideUpperCase(name.section('.', -1));
    if (!pictureFormats.contains(format))
        return std::nullopt;
    if (decoded_)
        if (const auto known = decoded_->find(name); known != decoded_->end())
            return known->second;
    const QString sharpName = DoubleScaleName(name);
    const bool sharp = PictureScale >= ArtworkDoubleScale && Collection.Contains(sharpName);
    const std::string_view bytes = Collection.GetFileBytes(sharp ? sharpName : name);
    QImage image = Decode(bytes, format);
    if (image.isNull())
        throw Exception("Collection.GetData failed for " + name);
    if (sharp)
        image.setDevicePixelRatio(ArtworkDoubleScale);
    if (decoded_)
        decoded_->emplace(name, image);
    return image;
}

TBitmap TImageModule::GetBitmap(const QString& name, bool transparent, bool premultiply) const
{
    const std::optional<QImage> image = GetImageData(name);
    if (!image)
        throw Exception("Image data retrieval failed for " + name);
    TBitmap bitmap(*image);
    if (transparent)
        bitmap.TransparentColor = clFuchsia;
    if (premultiply)
        PremultiplyAlpha32(bitmap);
    return bitmap;
}

void TImageModule::ReloadImageLists()
{
    const TDecodeOnce decodeOnce(*this);
    ClearImageLists();
    LoadSharedImages();
}

void TImageModule::ClearImageLists()
{
    for (const TListContents& contents : ImageListContents(*this))
        contents.List.Clear();
    ResultImageListVariant.Clear();
    CheckImageList.Clear();
}

void TImageModule::LoadImageLists()
{
    const TDecodeOnce decodeOnce(*this);
    ClearImageLists();
    for (const auto& [list, entries] : ImageListContents(*this))
        for (const auto& [name, treatment] : entries) {
            TBitmap bitmap = GetBitmap(name);
            ApplyTreatment(bitmap, treatment);
            list.AddMasked(bitmap.Image());
        }
    AddDisabledImages(ExerciseImageList);
    AddSuggestionMark(StateImageList);
    AddSchemePills(ResultImageListVariant);
    ResultImageListVariant.AddMasked(GetBitmap("CVPVIDEO16.BMP").Image());

    const TBitmap greenDot = GetBitmap("SPDOTGREEN16.BMP", true);
    Shared(SharedImage::BlankScoreDot) = GetBitmap("SPDOTBLANK16.BMP", true);
    RecolorScoreDot(Shared(SharedImage::MutedScoreDot) = greenDot, GetSchemeColor(SchemeColor::Shade10));
    RecolorScoreDot(Shared(SharedImage::RedScoreDot) = greenDot, clRed);
}

const TImageList& TImageModule::GetUtilityImageList()
{
    if (utilityImages_.Count() == 0) {
        const TBitmap strip = GetBitmap("VT_UTILITIES.BMP");
        const int side = strip.Height();
        for (int left = 0; left + side <= strip.Width(); left += side)
            utilityImages_.AddMasked(strip.Copy(TRect::Bounds(left, 0, side, side)).Image(), strip.Pixel(0, 0));
    }
    return utilityImages_;
}

TImageModule& ImageModule()
{
    if (!instance)
        throw EInvalidOperation("The image module has not been created");
    return *instance;
}
