#include "media/mpeg/FrameHeader.h"

int MpegSampleRate(int versionIndex, int rateIndex)
{
    static constexpr int Mpeg1Rates[] = {44100, 48000, 32000, 0};
    return Mpeg1Rates[rateIndex] >> versionIndex;
}

int MpegKiloBitRate(bool mpeg1, int layer, int bitRateIndex)
{
    static constexpr int Mpeg1Rates[3][16] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    };
    static constexpr int Mpeg2Rates[2][16] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    };
    return mpeg1 ? Mpeg1Rates[layer - 1][bitRateIndex] : Mpeg2Rates[layer > 1][bitRateIndex];
}

MP3Error TMP3FrameHeader::Parse(std::span<const uint8_t> bytes)
{
    if (bytes.size() < Size)
        return MP3Error::TooFewBytes;
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return MP3Error::NoSync;

    const int versionBits = bytes[1] >> 3 & 3;
    const int layerBits = bytes[1] >> 1 & 3;
    const int bitRateIndex = bytes[2] >> 4;
    const int rateIndex = bytes[2] >> 2 & 3;
    if (layerBits == 0 || bitRateIndex < LowestBitRateIndex || bitRateIndex > HighestBitRateIndex || rateIndex == 3)
        return MP3Error::InvalidHeader;

    // Below MPEG-2 only the sync's last bit counts: the reserved version reads as MPEG 2.5.
    Version = versionBits == 3 ? MpegVersion::Mpeg1 : versionBits == 2 ? MpegVersion::Mpeg2 : MpegVersion::Mpeg25;
    Layer = 4 - layerBits;
    Protected = !(bytes[1] & 1);
    BitRateIndex = bitRateIndex;
    SampleRateIndex = rateIndex;
    Padding = bytes[2] & 2;
    Private = bytes[2] & 1;
    Mode = MpegMode(bytes[3] >> 6);
    ModeExtension = bytes[3] >> 4 & 3;
    Copyright = bytes[3] & 8;
    Original = bytes[3] & 4;
    Emphasis = bytes[3] & 3;
    return MP3Error::None;
}

int TMP3FrameHeader::SampleRate() const
{
    return MpegSampleRate(VersionIndex(), SampleRateIndex);
}

int TMP3FrameHeader::BitRate() const
{
    return 1000 * MpegKiloBitRate(IsMpeg1(), Layer, BitRateIndex);
}

int TMP3FrameHeader::SamplesPerFrame() const
{
    if (Layer == 1)
        return 384;
    return Layer == 2 || IsMpeg1() ? 1152 : 576;
}

int TMP3FrameHeader::UnpaddedFrameSize() const
{
    return SamplesPerFrame() / 8 / SlotSize() * BitRate() / SampleRate() * SlotSize();
}

int TMP3FrameHeader::SideInfoSize() const
{
    if (IsMpeg1())
        return Channels() == 1 ? 17 : 32;
    return Channels() == 1 ? 9 : 17;
}
