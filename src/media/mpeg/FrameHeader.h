// The four bytes that open every MPEG audio frame, and what follows from them.
#pragma once

#include <cstdint>
#include <span>

enum class MpegVersion
{
    Mpeg1 = 1,
    Mpeg2,
    Mpeg25,
};

enum class MpegMode
{
    Stereo,
    JointStereo,
    DualChannel,
    Mono,
};

enum class MP3Error
{
    None = 0,
    NoSync = 3,
    InvalidHeader = 4,
    TooFewBytes = 5,
};

// How many bytes of a layer III frame may lie in the frames before it.
constexpr int LargestBitReservoir = 511;

struct TMP3FrameHeader
{
    static constexpr int Size = 4;
    static constexpr int LowestBitRateIndex = 1;
    static constexpr int HighestBitRateIndex = 14;

    MpegVersion Version = MpegVersion::Mpeg1;
    int Layer = 3;
    bool Protected = false;
    int BitRateIndex = 0;
    int SampleRateIndex = 0;
    bool Padding = false;
    bool Private = false;
    MpegMode Mode = MpegMode::Stereo;
    int ModeExtension = 0;
    bool Copyright = false;
    bool Original = false;
    int Emphasis = 0;

    MP3Error Parse(std::span<const uint8_t> bytes);

    bool IsMpeg1() const { return Version == MpegVersion::Mpeg1; }
    int VersionIndex() const { return int(Version) - int(MpegVersion::Mpeg1); }
    int Channels() const { return Mode == MpegMode::Mono ? 1 : 2; }
    int SampleRate() const;
    int BitRate() const;
    int SamplesPerFrame() const;

    // Sizes and offsets in bytes.
    int SlotSize() const { return Layer == 1 ? 4 : 1; }
    int UnpaddedFrameSize() const;
    int FrameSize() const { return UnpaddedFrameSize() + (Padding ? SlotSize() : 0); }
    int BodyOffset() const { return Size + (Protected ? 2 : 0); }
    int SideInfoSize() const;
};

// Hz; 0 for a reserved index.
int MpegSampleRate(int versionIndex, int rateIndex);
// kbit/s; 0 for the free format and the reserved index.
int MpegKiloBitRate(bool mpeg1, int layer, int bitRateIndex);
