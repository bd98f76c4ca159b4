#include "base/images/ImageMod.h"
#include "base/images/Cursors.h"
#include "base/images/SchemeColoring.h"
#include "base/program/CourseSettings.h"
#include "platform/core/Exceptions.h"
#include "platform/gui/Bitmap.h"

#include <QIcon>
#include <QPixmap>

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using testing::StrEq;
using testing::ThrowsMessage;

bool Shows(const QImage& image, TColor color)
{
    const TBitmap bitmap(image.convertToFormat(QImage::Format_ARGB32));
    return std::ranges::any_of(bitmap.Pixels(),
                               [&](TPixel pixel) { return pixel.Alpha > 16 && pixel.Color() == color; });
}

// Pixels unlike the others of their two-by-two block: a picture that was only enlarged has none.
int FinerDetail(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y + 1 < pixels.height(); y += 2)
        for (int x = 0; x + 1 < pixels.width(); x += 2)
            for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}})
                count += pixels.pixel(x + dx, y + dy) != pixels.pixel(x, y);
    return count;
}

struct Images : testing::Test
{
    ~Images() override
    {
        ResetCourseSettings();
        SetColorScheme(ColorScheme::Default);
    }

    void Load(ColorScheme scheme, bool TCourseSettings::*edition = nullptr)
    {
        ResetCourseSettings();
        if (edition)
            Settings().*edition = true;
        SetColorScheme(scheme);
        module.LoadLogoImages();
        module.ReloadImageLists();
        module.LoadImageLists();
    }

    TImageModule module;
    const TImageList& exercises = module.ExerciseImageList;
};

TEST_F(Images, EverySchemeLoadsAllPicturesWithoutStrayKeyOrUndefinedColour)
{
    for (int scheme = 0; scheme < 2 * ColorSchemeCount; ++scheme) {
        module.PictureScale = 1 + scheme / ColorSchemeCount;
        Load(ColorScheme(scheme % ColorSchemeCount));
        const std::pair<const TImageList*, int> lists[] = {{&exercises, 294},
                                                           {&module.StateImageList, 22},
                                                           {&module.TextImageList, 20},
                                                           {&module.MenuImageList, 4},
                                                           {&module.ResultImageListVariant, 5},
                                                           {&module.MainImageList24, 31},
                                                           {&module.GetUtilityImageList(), 4}};
        for (const auto& [list, count] : lists) {
            ASSERT_EQ(list->Count(), count);
            for (int index = 0; index < count; ++index) {
                SCOPED_TRACE(testing::Message() << "scheme " << scheme << ", image " << index << " of " << count);
                const bool isFlag = index >= ExerciseImage::FirstFlag && index < ExerciseImage::OpenBlueFolder;
                EXPECT_FALSE(Shows(list->Image(index), clFuchsia));
                EXPECT_TRUE(isFlag || !Shows(list->Image(index), UndefinedSchemeColor));
            }
        }
        for (int index = 0; index < int(SharedImage::Count); ++index) {
            const TBitmap& bitmap = SharedBitmap(SharedImage(index));
            ASSERT_FALSE(bitmap.IsEmpty()) << index;
            EXPECT_FALSE(Shows(bitmap.ToImage(), clFuchsia)) << index;
        }
    }
}

TEST_F(Images, OnADoubleScaleScreenPicturesKeepTheirSizeAndDrawTheirDetailSharply)
{
    const auto listed = [&](const TImageList& list) {
        std::vector<QImage> images;
        for (int index = 0; index < list.Count(); ++index)
            images.push_back(list.Image(index));
        return images;
    };
    Load(ColorScheme::FaceLift, &TCourseSettings::FaceLiftStyle);
    std::vector<TSize> sharedSizes;
    for (int index = 0; index < int(SharedImage::Count); ++index)
        sharedSizes.push_back(SharedBitmap(SharedImage(index)).Size());
    const std::vector<QImage> plain = listed(exercises);

    module.PictureScale = 2;
    Load(ColorScheme::FaceLift, &TCourseSettings::FaceLiftStyle);
    for (int index = 0; index < int(SharedImage::Count); ++index) {
        const TBitmap& bitmap = SharedBitmap(SharedImage(index));
        EXPECT_EQ(bitmap.Size(), sharedSizes[index]) << index;
        EXPECT_EQ(bitmap.Scale(), 2) << index;
    }
    const std::vector<QImage> sharp = listed(exercises);
    ASSERT_EQ(sharp.size(), plain.size());
    for (std::size_t index = 0; index < sharp.size(); ++index) {
        EXPECT_EQ(sharp[index].deviceIndependentSize(), plain[index].deviceIndependentSize()) << index;
        EXPECT_EQ(sharp[index].devicePixelRatio(), 2) << index;
    }
    EXPECT_EQ(FinerDetail(plain[ExerciseImage::DragDrop].scaled(32, 32)), 0);
    for (const QImage& image :
         {sharp[ExerciseImage::DragDrop], sharp[ExerciseImage::DisabledOffset + ExerciseImage::DragDrop],
          module.StateImageList.Image(StateImage::Suggestion), SharedBitmap(SharedImage::Mike16).Image(),
          SharedBitmap(SharedImage::GlyphHome).Image()})
        EXPECT_GT(FinerDetail(image), 8);
    EXPECT_EQ(exercises.Icon(ExerciseImage::DragDrop).pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));

    const QCursor hand = GetProgramCursor(ProgramCursor::HandOpen);
    EXPECT_EQ(hand.pixmap().size(), QSize(64, 64));
    EXPECT_EQ(hand.hotSpot(), QPoint(32, 32));
}

TEST_F(Images, ExerciseTypesHaveDistinctIcons)
{
    Load(ColorScheme::FaceLift);
    for (int type = 0; type <= 13; ++type)
        for (int other = 0; other < type; ++other)
            EXPECT_NE(exercises.Image(KindImageIndex(type)), exercises.Image(KindImageIndex(other))) << type;
    EXPECT_EQ(KindImageIndex(140), 100);
    EXPECT_EQ(KindImageIndex(15), KindImageIndex(0));
}

TEST_F(Images, StoredColoursAreReplacedByThoseOfTheScheme)
{
    Load(ColorScheme::Start, &TCourseSettings::StartStyle);
    using enum SchemeColor;
    const std::pair<QImage, TColor> cases[] = {
        {exercises.Image(ExerciseImage::DragDrop), GetSchemeColor(Shade8)},
        {exercises.Image(ExerciseImage::DisabledOffset + ExerciseImage::DragDrop), clSilver},
        {exercises.Image(ExerciseImage::ScoreBlank), GetSchemeColor(Shade3)},
        {exercises.Image(ExerciseImage::ScorePoor), GetSchemeColor(Shade6)},
        {exercises.Image(ExerciseImage::ScoreMuted), GetSchemeColor(Shade10)},
        {module.StateImageList.Image(StateImage::Lock), 0xA69183},
        {module.StateImageList.Image(StateImage::Suggestion), GetSchemeColor(SuggestionMark)},
        {PronTrainBitmap(RatingImage::Hollow).Image(), GetSchemeColor(Shade3)},
    };
    for (const auto& [image, color] : cases)
        EXPECT_TRUE(Shows(image, color)) << std::hex << color;
    EXPECT_FALSE(Shows(exercises.Image(ExerciseImage::ScoreMuted), StoredDotGreen));
}

TEST_F(Images, EditionsChooseAndTintTheirPictures)
{
    Load(ColorScheme::Kellith, &TCourseSettings::KellithStyle);
    EXPECT_EQ(SharedBitmap(SharedImage::SliderGroove).Image(), module.GetBitmap("SagiSpcFondFC.jpg").Image());
    EXPECT_EQ(SharedBitmap(SharedImage::SagiGlyphFail).Image(), module.GetBitmap("SagiGlyph_Fail.png").Image());
    EXPECT_NE(SharedBitmap(SharedImage::SagiGlyphBack).Image(), module.GetBitmap("SagiGlyph_Back.png").Image());

    Load(ColorScheme::FaceLift, &TCourseSettings::FaceLiftStyle);
    EXPECT_EQ(ScoreDotBitmap(RatingImage::Green).Width(), SharedBitmap(SharedImage::GreenDot).Width() / 2);
    for (const TBitmap* bitmap : {&ScoreDotBitmap(RatingImage::Green), &SharedBitmap(SharedImage::Eye)})
        EXPECT_TRUE(std::ranges::all_of(bitmap->Pixels(), [](TPixel pixel) {
            return std::max({pixel.Red, pixel.Green, pixel.Blue}) <= pixel.Alpha;
        }));
}

TEST_F(Images, ATintSetsOrKeepsTheHue)
{
    EXPECT_EQ(ShiftColorHls(clRed, {160, 0, 0}), clBlue);
    EXPECT_EQ(ShiftColorHls(clRed, {THlsShift::KeepHue, -60, 0}), clMaroon);
    EXPECT_EQ(ShiftColorHls(clRed, {THlsShift::KeepHue, 500, 0}), clWhite);
}

TEST_F(Images, WhatIsNoPictureIsReported)
{
    module.Collection.Add("EMPTY.PNG", "");
    const std::pair<const char*, const char*> cases[] = {
        {"MARKUP.WAV", "Image data retrieval failed for MARKUP.WAV"},
        {"EMPTY.PNG", "Collection.GetData failed for EMPTY.PNG"},
        {"abc.png", "File ABC.PNG not found (TSmallFilesCollection)"},
    };
    for (const auto& entry : cases)
        EXPECT_THAT([&] { module.GetBitmap(entry.first); }, ThrowsMessage<Exception>(StrEq(entry.second)));
}

TEST_F(Images, CarryTheSoundsIconsCursorsAndFont)
{
    for (const char* name : {"SUCCESS.WAV", "FAILURE.WAV", "markup.wav"})
        EXPECT_TRUE(module.Collection.GetFileBytes(name).starts_with("RIFF"));
    EXPECT_TRUE(module.Collection.GetFileBytes("Sample.mp3").starts_with('\xFF'));
    EXPECT_GT(module.Collection.GetFileBytes("DejaVuSans.ttf").size(), 100'000u);
    EXPECT_EQ(module.GetBitmap("ExternalProfile.ico").Width(), 32);
    for (const int number : {1, 3, 17, 18, 20, 21, 26, 27})
        EXPECT_FALSE(GetProgramCursor(ProgramCursor(number)).pixmap().isNull()) << number;
}

} // namespace
