#include "media/mpeg/Granule.h"

#include <algorithm>
#include <vector>

namespace {

struct TBandWidths
{
    int Long[22];
    int Short[13];
};

constexpr TBandWidths Widths16000{{6, 6, 6, 6, 6, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 38, 46, 52, 60, 68, 58, 54},
                                  {4, 4, 4, 6, 8, 10, 12, 14, 18, 24, 30, 40, 18}};

// By version, then by rate index.
constexpr TBandWidths BandWidths[9] = {
    {{4, 4, 4, 4, 4, 4, 6, 6, 8, 8, 10, 12, 16, 20, 24, 28, 34, 42, 50, 54, 76, 158},
     {4, 4, 4, 4, 6, 8, 10, 12, 14, 18, 22, 30, 56}},
    {{4, 4, 4, 4, 4, 4, 6, 6, 6, 8, 10, 12, 16, 18, 22, 28, 34, 40, 46, 54, 54, 192},
     {4, 4, 4, 4, 6, 6, 10, 12, 14, 16, 20, 26, 66}},
    {{4, 4, 4, 4, 4, 4, 6, 6, 8, 10, 12, 16, 20, 24, 30, 38, 46, 56, 68, 84, 102, 26},
     {4, 4, 4, 4, 6, 8, 12, 16, 20, 26, 34, 42, 12}},
    {{6, 6, 6, 6, 6, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 38, 46, 52, 60, 68, 58, 54},
     {4, 4, 4, 6, 6, 8, 10, 14, 18, 26, 32, 42, 18}},
    {{6, 6, 6, 6, 6, 6, 8, 10, 12, 14, 16, 18, 22, 26, 32, 38, 46, 54, 62, 70, 76, 36},
     {4, 4, 4, 6, 8, 10, 12, 14, 18, 24, 32, 44, 12}},
    Widths16000,
    Widths16000,
    Widths16000,
    {{12, 12, 12, 12, 12, 12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 76, 90, 2, 2, 2, 2, 2},
     {8, 8, 8, 12, 16, 20, 24, 28, 36, 2, 2, 2, 26}},
};

enum Layout
{
    LongLayout,
    ShortLayout,
    MixedLayout,
    LayoutCount
};

// A mixed block replaces this many short bands by long ones.
constexpr int MixedShortBands = 3;

using TLayouts = std::array<std::vector<TScaleFactorBand>, LayoutCount>;

TLayouts MakeLayouts(const TBandWidths& widths)
{
    TLayouts layouts;
    const auto append = [](std::vector<TScaleFactorBand>& bands, int width, int window) {
        bands.push_back({bands.empty() ? 0 : bands.back().Start + bands.back().Width, width, window});
    };
    for (const int width : widths.Long)
        append(layouts[LongLayout], width, TScaleFactorBand::Long);
    for (const int width : widths.Short)
        for (int window = 0; window < ShortWindows; ++window)
            append(layouts[ShortLayout], width, window);

    const int border = layouts[ShortLayout][MixedShortBands * ShortWindows].Start;
    const auto mixed = std::back_inserter(layouts[MixedLayout]);
    std::ranges::copy_if(layouts[LongLayout], mixed, [&](const auto& band) { return band.Start < border; });
    std::ranges::copy_if(layouts[ShortLayout], mixed, [&](const auto& band) { return band.Start >= border; });
    return layouts;
}

const TLayouts& LayoutsOf(const TMP3FrameHeader& header)
{
    static const auto all = [] {
        std::array<TLayouts, std::size(BandWidths)> layouts;
        std::ranges::transform(BandWidths, layouts.begin(), MakeLayouts);
        return layouts;
    }();
    return all[header.VersionIndex() * 3 + header.SampleRateIndex];
}

Layout LayoutOf(const TGranule& granule)
{
    if (granule.Block != BlockType::Short)
        return LongLayout;
    return granule.Mixed ? MixedLayout : ShortLayout;
}

void ReadWindowsAndRegions(const TLayouts& layouts, TBitReader& bits, TGranule& granule)
{
    const auto longStart = [&](size_t band) {
        return band < layouts[LongLayout].size() ? layouts[LongLayout][band].Start : GranuleLines;
    };
    if (bits.Read(1)) {
        granule.Block = BlockType(bits.Read(2));
        granule.Mixed = bits.Read(1);
        granule.Tables = {bits.Read(5), bits.Read(5)};
        granule.SubblockGain = {bits.Read(3), bits.Read(3), bits.Read(3)};
        const int firstEnd = granule.Block == BlockType::Short ? layouts[ShortLayout][9].Start : longStart(8);
        granule.RegionEnds = {firstEnd, GranuleLines, GranuleLines};
    } else {
        granule.Tables = {bits.Read(5), bits.Read(5), bits.Read(5)};
        const int first = bits.Read(4) + 1;
        const int second = bits.Read(3) + 1;
        granule.RegionEnds = {longStart(first), longStart(first + second), GranuleLines};
    }
    granule.Bands = layouts[LayoutOf(granule)];
}

void ReadGranule(const TMP3FrameHeader& header, TBitReader& bits, TGranule& granule)
{
    granule.PartLength = bits.Read(12);
    granule.BigValues = std::min(bits.Read(9), GranuleLines / 2);
    granule.GlobalGain = bits.Read(8);
    granule.ScaleFactorCompress = bits.Read(header.IsMpeg1() ? 4 : 9);
    ReadWindowsAndRegions(LayoutsOf(header), bits, granule);
    granule.Preflag = header.IsMpeg1() && bits.Read(1);
    granule.CoarseScale = bits.Read(1);
    granule.FixedLengthQuads = bits.Read(1);
}

// Scale factors come in four groups, each of one bit length.
struct TScaleFactorGroups
{
    const int* Counts;
    std::array<int, 4> Lengths;
};

TScaleFactorGroups Mpeg1Groups(const TGranule& granule)
{
    static constexpr int Counts[LayoutCount][4] = {{6, 5, 5, 5}, {9, 9, 6, 12}, {8, 9, 6, 12}};
    static constexpr int LowLengths[16] = {0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
    static constexpr int HighLengths[16] = {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3};
    const int low = LowLengths[granule.ScaleFactorCompress];
    const int high = HighLengths[granule.ScaleFactorCompress];
    return {Counts[LayoutOf(granule)], {low, low, high, high}};
}

// MPEG-2 packs the lengths as the digits of a number, whose range selects their bases and the group sizes.
struct TLengthCode
{
    int First;
    int Bases[4];
    int Counts[LayoutCount][4];
};

constexpr int FirstCodeWithPreflag = 500;
constexpr TLengthCode PlainCodes[] = {
    {FirstCodeWithPreflag, {4, 3, 1, 1}, {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}}},
    {400, {5, 5, 4, 1}, {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}}},
    {0, {5, 5, 4, 4}, {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}}},
};
constexpr TLengthCode IntensityCodes[] = {
    {244, {4, 3, 1, 1}, {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}}},
    {180, {4, 4, 4, 1}, {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}}},
    {0, {5, 6, 6, 1}, {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}}},
};

TScaleFactorGroups Mpeg2Groups(const TGranule& granule, bool intensity)
{
    const int value = intensity ? granule.ScaleFactorCompress / 2 : granule.ScaleFactorCompress;
    const TLengthCode& code = *std::ranges::find_if(intensity ? IntensityCodes : PlainCodes,
                                                    [&](const TLengthCode& row) { return value >= row.First; });
    TScaleFactorGroups groups{code.Counts[LayoutOf(granule)]};
    for (int digits = value - code.First, group = 3; group >= 0; digits /= code.Bases[group--])
        groups.Lengths[group] = digits % code.Bases[group];
    return groups;
}

} // namespace

int TGranule::LongLines() const
{
    const auto firstShort = std::ranges::find(Bands, 0, &TScaleFactorBand::Window);
    return firstShort == Bands.end() ? GranuleLines : firstShort->Start;
}

TSideInfo ReadSideInfo(const TMP3FrameHeader& header, std::span<const uint8_t> bytes)
{
    TBitReader bits(bytes);
    TSideInfo side;
    const int channels = header.Channels();
    const int privateBits = !header.IsMpeg1() ? channels : channels == 1 ? 5 : 3;
    side.MainDataBegin = bits.Read(header.IsMpeg1() ? 9 : 8);
    bits.Skip(privateBits);
    for (int channel = 0; header.IsMpeg1() && channel < channels; ++channel)
        side.Granules[1][channel].ReusedScaleFactorGroups = bits.Read(4);
    for (int granule = 0; granule < header.SamplesPerFrame() / GranuleLines; ++granule)
        for (int channel = 0; channel < channels; ++channel)
            ReadGranule(header, bits, side.Granules[granule][channel]);
    return side;
}

void ReadScaleFactors(const TMP3FrameHeader& header, TSideInfo& side, int granule, int channel, TBitReader& bits)
{
    constexpr int Mpeg1IntensityLimit = 7;
    TGranule& current = side.Granules[granule][channel];
    const bool intensity = channel == 1 && HasIntensityStereo(header);
    const auto [counts, lengths] = header.IsMpeg1() ? Mpeg1Groups(current) : Mpeg2Groups(current, intensity);
    if (!header.IsMpeg1())
        current.Preflag = !intensity && current.ScaleFactorCompress >= FirstCodeWithPreflag;

    for (int group = 0, band = 0; group < 4; ++group) {
        const bool reused = current.Block != BlockType::Short && current.ReusedScaleFactorGroups & 8 >> group;
        for (const int end = band + counts[group]; band < end; ++band) {
            current.ScaleFactors[band] =
                reused ? side.Granules[0][channel].ScaleFactors[band] : bits.Read(lengths[group]);
            current.IntensityLimits[band] =
                header.IsMpeg1() ? Mpeg1IntensityLimit : std::max(1, (1 << lengths[group]) - 1);
        }
    }
}
