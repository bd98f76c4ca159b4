// A granule is 576 spectral lines of one channel in layer III. Here are its side information, its division
// into scale factor bands, and the reading of both from a frame.
#pragma once

#include "media/mpeg/BitReader.h"
#include "media/mpeg/FrameHeader.h"

#include <array>

constexpr int GranuleLines = 576;
constexpr int ShortWindows = 3;
constexpr int MaxBands = 13 * ShortWindows;

enum class BlockType
{
    Normal,
    Start,
    Short,
    Stop,
};

// The lines that share a scale factor. A short block has one band for each of its three windows.
struct TScaleFactorBand
{
    static constexpr int Long = -1;

    int Start;
    int Width;
    int Window;
};

struct TGranule
{
    int PartLength = 0; // the bits of scale factors and Huffman codes
    int BigValues = 0;
    int GlobalGain = 0;
    int ScaleFactorCompress = 0;
    BlockType Block = BlockType::Normal;
    bool Mixed = false;
    std::array<int, 3> Tables{};
    std::array<int, 3> RegionEnds{};
    std::array<int, ShortWindows> SubblockGain{};
    bool Preflag = false;
    bool CoarseScale = false;
    bool FixedLengthQuads = false;
    int ReusedScaleFactorGroups = 0; // four bits, the first group in the top one

    std::span<const TScaleFactorBand> Bands;
    std::array<int, MaxBands> ScaleFactors{};
    // In the right channel of intensity stereo, a scale factor from this value on switches the band out of it.
    std::array<int, MaxBands> IntensityLimits{};

    // The lines below this one are in long windows.
    int LongLines() const;
};

struct TSideInfo
{
    int MainDataBegin = 0;
    std::array<std::array<TGranule, 2>, 2> Granules; // by granule, then by channel
};

inline bool HasIntensityStereo(const TMP3FrameHeader& header)
{
    return header.Mode == MpegMode::JointStereo && header.ModeExtension & 1;
}

inline bool HasMidSideStereo(const TMP3FrameHeader& header)
{
    return header.Mode == MpegMode::JointStereo && header.ModeExtension & 2;
}

TSideInfo ReadSideInfo(const TMP3FrameHeader& header, std::span<const uint8_t> bytes);
void ReadScaleFactors(const TMP3FrameHeader& header, TSideInfo& side, int granule, int channel, TBitReader& bits);
