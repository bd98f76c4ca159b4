#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "base/style/SchemeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using enum SchemeColor;

constexpr ColorScheme DesignedSchemes[] = {ColorScheme::Start,   ColorScheme::Andavo,  ColorScheme::Gray,
                                           ColorScheme::Kellith, ColorScheme::Special, ColorScheme::FaceLift};

double Luminance(TColor color)
{
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(color)) + 0.7152 * linear(GetGValue(color)) + 0.0722 * linear(GetBValue(color));
}

double Contrast(TColor a, TColor b)
{
    const double ratio = (Luminance(a) + 0.05) / (Luminance(b) + 0.05);
    return std::max(ratio, 1 / ratio);
}

struct Style : testing::Test
{
    ~Style() override
    {
        ResetCourseSettings();
        FrameState().ThaiTranslation = false;
        SetColorScheme(ColorScheme::Default);
    }
};

TEST_F(Style, ElementsFollowOneLinkToTheirBaseColour)
{
    EXPECT_EQ(GetSchemeColor(Background), 0xE7F3F9u);
    EXPECT_EQ(GetSchemeColor(PlanGridLine), clNone);
    EXPECT_EQ(GetSchemeColor(SchemeColor{38}), UndefinedSchemeColor);
    SetColorScheme(ColorScheme::FaceLift);
    EXPECT_EQ(GetSchemeColor(TitleBandTop), 0xCCD0D3u);
    EXPECT_EQ(GetSchemeTint(SchemeTint::Symbol), (THlsShift{140, 20, 0}));
    SetColorScheme(ColorScheme::Gray);
    EXPECT_EQ(GetSchemeColor(Shade10), 0xA6A6A6u);

    TScheme chain;
    chain.Entries[60].Link = 61;
    chain.Entries[61] = {.Link = 2, .Value = clNavy};
    EXPECT_EQ(chain.Resolve(60).Value, clNavy);
}

TEST_F(Style, LevelsGrowLighterUpToTheLimit)
{
    EXPECT_EQ(GetLevelColor(0), GetSchemeColor(Shade6));
    EXPECT_EQ(GetLevelColor(1), GetSchemeColor(Shade5));
    EXPECT_EQ(GetLevelColor(1, 1), GetSchemeColor(Main));
    EXPECT_EQ(GetLevelColor(7), GetSchemeColor(Main));
}

TEST_F(Style, NoSchemeLeavesAnElementUndefined)
{
    for (const SchemeColor element : {Selection, PillNone, PillPoor, PillFair, PillGood})
        EXPECT_NE(GetSchemeColor(element), UndefinedSchemeColor) << int(element);
    for (const ColorScheme scheme : DesignedSchemes) {
        SetColorScheme(scheme);
        for (int entry = int(Background); entry <= int(ResultRule); ++entry)
            EXPECT_NE(GetSchemeColor(SchemeColor(entry)), UndefinedSchemeColor) << int(scheme) << ": " << entry;
    }
}

// Three schemes are variants of another one: they must stay equal to it but for the entries that make them apart.
TEST_F(Style, VariantSchemesDifferFromTheirModelOnlyWhereTheyMust)
{
    const TSchemeTable table = InitColorSchemes();
    const struct
    {
        ColorScheme variant, model;
        std::vector<int> differing;
    } variants[] = {
        {ColorScheme::Morvane, ColorScheme::Default, {}},
        {ColorScheme::Special, ColorScheme::Start, {int(NavBarDisabledText), int(DialogBackground)}},
        {ColorScheme::MintOnWhite, ColorScheme::Mint, {35, int(ViewerFill), int(ViewerFrame)}},
    };
    for (const auto& [variant, model, differing] : variants) {
        for (int entry = 0; entry < SchemeEntryCount; ++entry) {
            const TSchemeEntry& mine = table[int(variant)].Entries[entry];
            const TSchemeEntry& theirs = table[int(model)].Entries[entry];
            const bool same = mine.Link == theirs.Link && mine.Value == theirs.Value && mine.Tint == theirs.Tint;
            EXPECT_EQ(same, std::ranges::find(differing, entry) == differing.end())
                << int(variant) << ": entry " << entry;
        }
    }
    const TScheme& special = table[int(ColorScheme::Special)];
    EXPECT_EQ(special.Entries[int(NavBarDisabledText)].Link, int(Shade10));
    EXPECT_EQ(special.Entries[int(DialogBackground)].Link, 13);
    const TScheme& mintOnWhite = table[int(ColorScheme::MintOnWhite)];
    EXPECT_EQ(mintOnWhite.Entries[35].Value, 0xCED3D6u);
    EXPECT_EQ(mintOnWhite.Entries[int(ViewerFill)].Link, 15);
    EXPECT_EQ(mintOnWhite.Entries[int(ViewerFrame)].Link, 35);
}

TEST_F(Style, TextIsReadableOnItsBackground)
{
    const std::pair<SchemeColor, SchemeColor> pairs[] = {
        {AnswerText, Background},   {AnswerText, TileFace},        {AnswerText, MarkHighlight},
        {Hyperlink, GrammarFill},   {Hyperlink, ViewerFill},       {HeadingText, GrammarHeader},
        {NavBarText, NavBar},       {NavBarText, NavBarHighlight}, {DisabledText, Background},
        {WordText, PlanBackground}, {PlanSecondaryText, Shade6},   {ExamText, Shade6},
        {WordFolderText, Shade6},   {PrintText, PrintBox},
    };
    for (const ColorScheme scheme : DesignedSchemes) {
        SetColorScheme(scheme);
        for (const auto& [text, ground] : pairs)
            EXPECT_GE(Contrast(GetSchemeColor(text), GetSchemeColor(ground)), 4.5)
                << "scheme " << int(scheme) << ": " << int(text) << " on " << int(ground);
        for (const SchemeColor ground : {Selection, PrintLabel, PrintTitleBar})
            EXPECT_GE(Contrast(clWhite, GetSchemeColor(ground)), 4.5) << int(scheme) << ": " << int(ground);
    }
}

TEST_F(Style, MetricsAndAreasFollowTheLayout)
{
    Settings().ContentClientWidth = 800;
    EXPECT_EQ(GetLayoutMetric(LayoutMetric{128 + 51}), 640);
    EXPECT_EQ(GetLayoutMetric(LayoutMetric{106}), 0);
    EXPECT_EQ(GetLayoutRect(LayoutArea::RecognitionPanel), TRect::Bounds(80, 19, 720, 62));
    EXPECT_EQ(GetLayoutRect(LayoutArea::InstructionPanel), TRect::Bounds(82, 4, 308, 70));

    Settings().KellithStyle = true;
    EXPECT_EQ(GetLayoutMetric(LayoutMetric::CardLeft), 80);
    EXPECT_EQ(GetLayoutRect(LayoutArea::InstructionText), TRect::Bounds(0, 0, 260, 58));
    Settings().VT = true;
    EXPECT_EQ(GetLayoutMetric(LayoutMetric::CardLeft), 60);

    EXPECT_EQ(GetLayoutRect(LayoutArea::InstructionPanel), TRect::Bounds(90, 27, 320, 53));
    EXPECT_EQ(GetLayoutRect(LayoutArea::RecognitionMargins), (TRect{10, 0, 0, 5}));

    Settings().FaceLiftStyle = true;
    EXPECT_EQ(GetLayoutMetric(LayoutMetric::CardLeft), 20);
    EXPECT_EQ(GetLayoutMetric(LayoutMetric{128 + 76}), -5);
    EXPECT_EQ(GetLayoutRect(LayoutArea::RecognitionPanel), TRect::Bounds(176, 16, 684, 80));
    EXPECT_EQ(GetLayoutRect(LayoutArea::InstructionPanel), TRect::Bounds(176, 12, 388, 86));
    EXPECT_EQ(GetLayoutRect(LayoutArea::InstructionText), TRect::Bounds(32, 12, 338, 64));
    EXPECT_EQ(GetLayoutRect(LayoutArea{4}), TRect{});
}

TEST_F(Style, FontsFollowTheLayoutAndTheTranslationLanguage)
{
    EXPECT_EQ(GetFontDef(FontId::NavCaption), TFontSpecifier{});
    EXPECT_TRUE(GetFontDef(FontId::ExerciseText).Style.Has(FontStyle::Bold));
    const int classicHeight = GetFontTextHeight(FontId::CardWord);

    Settings().FaceLiftStyle = true;
    EXPECT_GT(GetFontTextHeight(FontId::CardWord), classicHeight);
    EXPECT_EQ(GetFontDef(FontId::NavCaption).Size, 9);
    FrameState().ThaiTranslation = true;
    EXPECT_EQ(GetFontDef(FontId::NavCaption).Size, 10);

    // Thai script needs larger viewer texts in both layouts, but a smaller bubble in the face-lift one.
    const struct
    {
        bool faceLift;
        FontId font;
        int size;
    } thaiSizes[] = {
        {true, FontId::ViewerText, 10},  {true, FontId::GrammarText, 10},  {true, FontId::Bubble, 12},
        {false, FontId::ViewerText, 10}, {false, FontId::GrammarText, 10}, {false, FontId::Bubble, 10},
    };
    for (const auto& [faceLift, font, size] : thaiSizes) {
        Settings().FaceLiftStyle = faceLift;
        EXPECT_EQ(GetFontDef(font).Size, size) << faceLift << ": " << int(font);
    }
    Settings().FaceLiftStyle = false;
    EXPECT_EQ(GetFontDef(FontId::ViewerTitle).Color, GetSchemeColor(HeadingText));
}

} // namespace
