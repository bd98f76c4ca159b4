#include "support/video/Clips.h"
#include "vorbeo/AlphaMask.h"
#include "vorbeo/Pixels.h"
#include "vorbeo/Timing.h"

#include <climits>

#include <gmock/gmock.h>

using namespace testing;

namespace {

std::span<const uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

uint32_t Converted(uint8_t y, uint8_t cb, uint8_t cr, std::optional<uint8_t> alpha = {})
{
    const TYCbCrPicture picture{.Y = {&y}, .Cb = {&cb}, .Cr = {&cr}, .Width = 1, .Height = 1};
    TPixels frame;
    alpha ? ConvertFrameWithAlpha(picture, {&*alpha, 1}, frame) : ConvertFrame(picture, frame);
    return frame.at(0);
}

TEST(VorbeoPixels, ConvertsInStudioRangeAndPremultiplies)
{
    const auto limit = [](int value) { return uint32_t(std::clamp((value + 128) >> 8, 0, 255)); };
    for (int y = 0; y < 256; y += 15)
        for (int cb = -128; cb < 128; cb += 15)
            for (int cr = -128; cr < 128; cr += 15) {
                const int c = 298 * (y - 16);
                ASSERT_EQ(Converted(y, cb + 128, cr + 128), OpaqueBlack | limit(c + 409 * cr) << 16 |
                                                                limit(c - 100 * cb - 208 * cr) << 8 |
                                                                limit(c + 516 * cb));
            }
    EXPECT_EQ(Converted(235, 128, 128, 255), 0xFFFFFFFF);
    EXPECT_EQ(Converted(235, 128, 128, 128), 0x80808080);
    EXPECT_EQ(Converted(235, 128, 128, 0), 0U);
}

TEST(VorbeoAlpha, DecodesEveryKindOfCellAndSurvivesDamage)
{
    const std::string first("\0\0\xFF\xFF\0\x55"
                            "\0\0\xFF\xFF\xAA\xFF",
                            12);
    const std::string second("\xFF\xFF\xFF\xFF\0\x55"
                             "\xFF\xFF\xFF\xFF\xAA\xFF",
                             12);
    for (const int bits : {2, 4, 8}) {
        const auto packets = AlphaPackets({6, 2, 2, bits}, {first, second});
        auto alpha = AlphaMaskStream::ReadAlphaHeader(Bytes(packets[0])).value();
        alpha.DecodeAlphaPacket(Bytes(packets[1]));
        EXPECT_THAT(alpha.Mask(), ElementsAreArray(Bytes(first)));
        alpha.DecodeAlphaPacket(Bytes(packets[2]));
        alpha.DecodeAlphaPacket(Bytes(packets[1].substr(0, 3)));
        EXPECT_THAT(alpha.Mask(), ElementsAreArray(Bytes(second)));
    }
    for (const TAlphaFormat format : {TAlphaFormat{6, 2, 0, 8}, {6, 2, 4, 8}, {6, 2, 2, 3}, {0, 2, 2, 8}})
        EXPECT_FALSE(AlphaMaskStream::ReadAlphaHeader(Bytes(AlphaPackets(format, {})[0])));
}

TEST(VorbeoTiming, PacesEveryRateExactly)
{
    const std::pair<int, std::vector<int>> cases[] = {{25, {0, 40, 80, 120}},
                                                      {24, {0, 42, 83, 125, 167, 208}},
                                                      {15, {0, 67, 133, 200, 267, 333}},
                                                      {30, {0, 33, 66, 100}}};
    for (const auto& [rate, expected] : cases) {
        TFramePacer pacer({rate, 1});
        std::vector<int> due;
        for (int tick = 0; tick <= expected.back(); ++tick)
            if (pacer.Tick())
                due.push_back(tick);
        EXPECT_EQ(due, expected) << rate;
    }
}

TEST(VorbeoTiming, AsksForAKeyJumpOnlyWhenTheFramesInHandCannotCatchUp)
{
    EXPECT_TRUE(TFramePacer().FollowAudio(300, 2, false));
    EXPECT_FALSE(TFramePacer().FollowAudio(300, 8, false));
}

TEST(VorbeoTiming, ReadsLoopMarkers)
{
    const auto markers = [](const char* name) { return TLoopMarkers::FromName(name, {25, 1}); };
    EXPECT_THAT(markers("a-[2000,4000,6000].ogg"), FieldsAre(true, 50, 100, 150));
    EXPECT_THAT(markers("a-[4000,6000].ogg"), FieldsAre(true, -1, 100, 150));
    // Numbers take any count of digits and may have blanks or a sign before them.
    EXPECT_THAT(markers("a-[1000000000,1000000040].ogg"), FieldsAre(true, -1, 25000000, 25000001));
    EXPECT_THAT(markers("a-[0000000002000,0000000004000].ogg"), FieldsAre(true, -1, 50, 100));
    EXPECT_THAT(markers("a-[ 2000, +4000,6000].ogg"), FieldsAre(true, 50, 100, 150));
    for (const char* name : {"a.ogg", "a-[x].ogg", "a-[5].ogg", "a-[6000,4000].ogg", "a-[4000 ,6000].ogg",
                             "a-[99999999999,4000,6000].ogg", "a-[4000,2147483648].ogg"})
        EXPECT_THAT(markers(name), FieldsAre(false, -1, -1, -1)) << name;
    // At a billion frames a second, an end of sound three seconds in lies beyond any frame number.
    EXPECT_THAT(TLoopMarkers::FromName("a-[3000,1,2].ogg", {1000000000, 1}),
                FieldsAre(true, INT_MIN, 1000000, 2000000));
    EXPECT_THAT(TLoopMarkers::FromName("a-[1,3000].ogg", {1000000000, 1}), FieldsAre(false, -1, -1, -1));
}

TEST(VorbeoTiming, TheLoopSwingsBetweenItsEnds)
{
    for (const int count : {1, 2, 4, 5, 9, 51}) {
        TLoopMotion loop(count);
        std::vector<int> turns;
        for (int step = 0; step < 1000 && turns.size() < 3; ++step) {
            if (loop.Advance())
                turns.push_back(loop.Frame());
            ASSERT_THAT(loop.Frame(), AllOf(Ge(0), Lt(count)));
        }
        EXPECT_THAT(turns, ElementsAre(0, count - 1, 0));
    }
}

} // namespace
