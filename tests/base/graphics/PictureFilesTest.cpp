#include "base/graphics/PictureFiles.h"
#include "base/DebugIF.h"

#include "base/ItemSource.h"
#include "base/graphics/Colors.h"
#include "base/graphics/Jpeg.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Streams.h"
#include "support/common/Printers.h"
#include "support/common/Process.h"
#include "support/common/Replacements.h"

#include <gmock/gmock.h>

#include <map>

namespace {

struct PictureFiles : testing::Test, IItemSource
{
    bool HasItem(const QString& name) const override { return items.contains(name); }
    std::string ReadItem(const QString& name) const override { return items.at(name); }

    std::map<QString, std::string> items;
    TScopedValue<const IItemSource*> registration{ItemSource(), this};
    TMessageBoxLog boxes;
    TTempFolder folder;
};

TEST_F(PictureFiles, RedStaysRedAndACutFileGivesThePlaceholder)
{
    QStringList names = {"a.jpg", "a.png", "a.gif", "a.tiff", "a.tga", "a.pcx", "a.sgi", "a.bmp", "a.ppm"};
    QStringList command = {"ffmpeg", "-f", "lavfi", "-i", "color=red:61x48,format=rgb24,drawbox=y=30:c=blue"};
    for (const QString& name : names)
        command << "-frames:v"
                << "1" << name;
    RunTool(command, folder.Path());
    names << "a.psd";
    RunTool({"convert", "a.png", "-type", "TrueColor", "-compress", "none", "a.psd"}, folder.Path());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        items[name] = TFileStream(folder.Path(name)).ReadToEnd();
        EXPECT_LT(ColorDistance(LoadPictureOrPlaceholder(name, {}).Bitmap.Pixel(9, 9), clRed), 16);
        items[name].resize(items[name].size() * 9 / 10);
        EXPECT_TRUE(LoadPictureOrPlaceholder(name, {.Size = {40, 40}}).IsPlaceholder);
        EXPECT_TRUE(boxes.Texts.contains("Cannot load image (" + name + ")!"));
    }
}

TEST_F(PictureFiles, StretchingKeepsProportionsAndTransparentPixelsLendNoColour)
{
    TBitmap source(40, 30, pf32bit);
    source.Fill(clFuchsia, 0);
    std::ranges::fill(source.Pixels().first(40 * 15), TPixel::Of(clGreen));
    items["a.png"] = BitmapToPngWithAlpha(source);
    const TLoadedPicture picture = LoadPictureOrPlaceholder("a.png", {.Size = {20, 0}, .Stretch = true});
    EXPECT_EQ(picture.OwnSize, (TSize{40, 30}));
    ASSERT_EQ(picture.Bitmap.Size(), (TSize{20, 15}));
    EXPECT_EQ(picture.Bitmap.ScanLine(7)[5].Color(), clGreen);
    EXPECT_NEAR(picture.Bitmap.ScanLine(7)[5].Alpha, 128, 2);

    // 5 / 2 x 1 gives 2.5 rows, and a half goes to the even number.
    items["b.png"] = BitmapToPngWithAlpha(TBitmap(2, 1));
    EXPECT_EQ(LoadPictureOrPlaceholder("b.png", {.Size = {5, 0}, .Stretch = true}).Bitmap.Size(), (TSize{5, 2}));
}

TEST_F(PictureFiles, ANameFromTheCourseDoesNotReachTheDisk)
{
    const QString path = folder.Write("a.bmp", BitmapToBmp(TBitmap(3, 3)));
    static std::string checkPoint;
    CheckPointProc = [](std::string_view text) { checkPoint = text; };
    const TLoadedPicture missing = LoadPictureOrPlaceholder(path, {.Size = {100, 50}});
    CheckPointProc = nullptr;
    EXPECT_EQ(checkPoint, "Placeholder for " + path.toStdString());
    EXPECT_EQ(missing.Bitmap.Size(), (TSize{100, 50}));
    EXPECT_EQ(missing.Bitmap.Pixel(8, 0), clSilver);
    EXPECT_FALSE(LoadPictureOrPlaceholder(path, {.Origin = PictureOrigin::CourseOrDisk}).IsPlaceholder);
}

TEST(Jpeg, CarriesDataInSegmentsOfWhichTheLastIsNotFull)
{
    for (const auto& [size, segments] : {std::pair{0, 1}, {31999, 1}, {64000, 3}}) {
        TMemoryStream stream;
        SaveBitmapAsJpeg(stream, TBitmap(9, 7), 80, std::string(size, 'x'));
        EXPECT_EQ(QByteArray::fromStdString(stream.Bytes()).count(QByteArray("JFBF\0\x50\0\0\0", 9)), segments);
        EXPECT_EQ(DecodeJpeg(stream.Bytes()).Pixel(8, 6), clWhite);
    }
}

// A header that gives no width or more pixels than a bitmap may have, or that is cut short, is refused before any row
// is decoded.
TEST(Jpeg, RefusesEmptyAndOversizedPictures)
{
    TMemoryStream stream;
    SaveBitmapAsJpeg(stream, TBitmap(9, 7), 80);
    const std::string bytes = stream.Bytes();
    const std::size_t frame = bytes.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    const auto withSize = [&](int width, int height) {
        std::string changed = bytes;
        for (const auto& [at, value] : {std::pair{5, height}, {7, width}}) {
            changed[frame + at] = char(value >> 8);
            changed[frame + at + 1] = char(value);
        }
        return changed;
    };
    const std::pair<std::string, const char*> cases[] = {
        {withSize(0, 7), "JPEG error #"},
        {withSize(9, 0), "JPEG error #"},
        {withSize(65500, 65500), "65500 x 65500 pixels is too large"},
        {bytes.substr(0, frame + 4), "JPEG error #"},
    };
    for (const auto& [data, message] : cases)
        EXPECT_THAT([&] { DecodeJpeg(data); }, testing::ThrowsMessage<Exception>(testing::HasSubstr(message)));
}

} // namespace
