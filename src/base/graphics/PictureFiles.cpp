#include "base/graphics/PictureFiles.h"

#include "base/DebugIF.h"
#include "base/ItemSource.h"
#include "base/graphics/Jpeg.h"
#include "base/graphics/Resample.h"
#include "base/graphics/TextOutput.h"
#include "base/graphics/VekGraphics.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/Streams.h"
#include "platform/gui/Application.h"

namespace {

const QString ErrorTitle = "LoadImage";

bool HasPictureExtension(const QString& fileName)
{
    static const QStringList extensions =
        QString(".bmp .dib .rle .ico .jpg .jpeg .jpe .jfif .png .gif .tif .tiff .fax .ppm .pgm .pbm "
                ".tga .vst .icb .vda .win .pcx .pcc .scr .psd .pdd .sgi .bw .rgb .rgba")
            .split(' ');
    return extensions.contains(ExtractFileExt(fileName), Qt::CaseInsensitive);
}

bool IsInCourse(const QString& fileName)
{
    return ItemSource() && ItemSource()->HasItem(fileName);
}

std::string ReadPictureFile(const QString& fileName, PictureOrigin origin)
{
    if (IsInCourse(fileName))
        return ItemSource()->ReadItem(fileName);
    if (origin == PictureOrigin::Course)
        throw EFOpenError(Format("The course has no picture \"%s\"", fileName));
    return TFileStream(ResolvePath(fileName)).ReadToEnd();
}

std::optional<TLoadedPicture> LoadPicture(const QString& fileName, const TPictureRequest& request)
{
    TBitmap bitmap;
    if (!LoadGraphicFromBag(fileName, bitmap, request.Origin))
        return std::nullopt;
    if (bitmap.PixelFormat() == pf8bit)
        bitmap.SetPixelFormat(pf24bit);
    const TSize ownSize = bitmap.Size();
    TSize wanted = request.Size;
    if (wanted.Height == 0)
        wanted.Height = Round(double(wanted.Width) / ownSize.Width * ownSize.Height);
    if (request.Stretch && wanted != ownSize)
        bitmap = Stretch(bitmap, wanted.Width, wanted.Height, ScreenScale());
    return TLoadedPicture{bitmap, ownSize};
}

TBitmap MakeCheckerTile(TColor color)
{
    constexpr int Square = 8;
    TBitmap tile = TBitmap::ForScreen(2 * Square, 2 * Square);
    TCanvas canvas(tile);
    canvas.FillRect(TRect::Bounds(Square, 0, Square, Square), color);
    canvas.FillRect(TRect::Bounds(0, Square, Square, Square), color);
    return tile;
}

TPoint LabelPosition(TSize label, const TPictureRequest& request)
{
    switch (request.Align) {
    case PlaceholderAlign::TopRight:
        return {request.Size.Width - label.Width, 0};
    case PlaceholderAlign::Center:
        return CenterRectIn(TRect::Bounds({}, request.Size), TRect::Bounds({}, label)).TopLeft();
    case PlaceholderAlign::TopLeft:
        break;
    }
    return {};
}

TBitmap MakePlaceholder(const QString& fileName, const TPictureRequest& request)
{
    TBitmap bitmap = TBitmap::ForScreen(std::min(request.Size.Width, ScreenSize().Width),
                                        std::min(request.Size.Height, ScreenSize().Height), pf32bit);
    TCanvas canvas(bitmap);
    DrawTiled(MakeCheckerTile(request.PlaceholderColor), canvas, {}, bitmap.Bounds());
    const QString name = ExtractFileName(fileName);
    const QString label = name.isEmpty() ? "«empty»" : name;
    const TPoint at = LabelPosition(UniGetTextExtent(canvas.Font, label), request);
    canvas.TextBackground = clWhite;
    UniCanvasTextOut(canvas, at.X, at.Y, label);
    return bitmap;
}

} // namespace

void LoadGraphicFromStream(TStream& stream, TBitmap& target)
{
    target = {};
    const std::string bytes = stream.ReadToEnd();
    try {
        target = DecodeGraphic(bytes);
    } catch (const Exception&) {
        if (bytes.starts_with("BM") || bytes.starts_with(JpegSignature))
            throw;
        ShowError("Cannot load image!", ErrorTitle);
    }
}

bool LoadGraphicFromBag(const QString& fileName, TBitmap& target, PictureOrigin origin)
{
    if (!HasPictureExtension(fileName))
        return false;
    // Damaged data is reported like data of no known format.
    const auto decoded = [](std::string_view bytes) {
        try {
            return DecodeGraphic(bytes);
        } catch (const Exception&) {
            return TBitmap();
        }
    };
    if (const TBitmap bitmap = decoded(ReadPictureFile(fileName, origin)); !bitmap.IsEmpty()) {
        target = bitmap;
        return true;
    }
    ShowError(Format("Cannot load image (%s)!", fileName), ErrorTitle);
    return false;
}

TLoadedPicture LoadPictureOrPlaceholder(const QString& fileName, const TPictureRequest& request)
{
    try {
        if (const std::optional<TLoadedPicture> picture = LoadPicture(fileName, request))
            return *picture;
    } catch (const std::exception& error) {
        // The placeholder tells which picture is missing.
        TracePoint(std::string("Picture unreadable: ") + error.what());
    }
    TracePoint("Placeholder for " + fileName.toStdString());
    return {MakePlaceholder(fileName, request), request.Size, true};
}
