#include "media/mpeg/MP3Decoder.h"

#include "media/mpeg/Layer12.h"
#include "media/mpeg/Layer3.h"

#include <algorithm>

namespace {

int BigEndianAt(std::span<const uint8_t> bytes, int offset)
{
    TBitReader bits(bytes);
    bits.Skip(8 * offset);
    return int(bits.Peek() >> 32);
}

int FrameSizeAt(TMP3FrameHeader header, int bitRateIndex)
{
    header.BitRateIndex = bitRateIndex;
    return header.UnpaddedFrameSize();
}

MP3Error ReadVariableRateTag(std::span<const uint8_t> tag, TMP3DecodeInfo& info)
{
    constexpr int HasFramesAndBytes = 3;
    if (StartsWithTag(tag, "Xing")) {
        if ((BigEndianAt(tag, 4) & HasFramesAndBytes) != HasFramesAndBytes)
            return MP3Error::InvalidHeader;
        info.Frames = BigEndianAt(tag, 8);
        info.TotalBytes = BigEndianAt(tag, 12);
    } else if (StartsWithTag(tag, "VBRI")) {
        info.TotalBytes = BigEndianAt(tag, 10);
        info.Frames = BigEndianAt(tag, 14);
    } else {
        return MP3Error::None;
    }
    info.BitRate = 0;
    info.SkipSize = info.Header.FrameSize();
    info.MinFrameSize = FrameSizeAt(info.Header, TMP3FrameHeader::LowestBitRateIndex);
    info.MaxFrameSize = FrameSizeAt(info.Header, TMP3FrameHeader::HighestBitRateIndex) + info.Header.SlotSize();
    return MP3Error::None;
}

bool HaveSameFormat(const TMP3FrameHeader& a, const TMP3FrameHeader& b)
{
    return a.Layer == b.Layer && a.SampleRate() == b.SampleRate() && a.Channels() == b.Channels();
}

} // namespace

std::span<const uint8_t> MP3TagArea(const TMP3FrameHeader& header, std::span<const uint8_t> frame)
{
    return frame.subspan(std::min<size_t>(header.BodyOffset() + header.SideInfoSize(), frame.size()));
}

bool StartsWithTag(std::span<const uint8_t> bytes, std::string_view tag)
{
    return bytes.size() >= tag.size() && std::ranges::equal(bytes.first(tag.size()), tag);
}

struct TMP3Decoder::TState
{
    TMP3FrameHeader First;
    std::array<TSynthesisFilter, 2> Filters;
    TLayer3Decoder Layer3;
};

TMP3Decoder::TMP3Decoder() = default;

TMP3Decoder::~TMP3Decoder() = default;

bool TMP3Decoder::Succeeded(MP3Error result)
{
    if (result != MP3Error::None)
        lastError_ = result;
    return result == MP3Error::None;
}

bool TMP3Decoder::DecodeStart(std::span<const uint8_t> frame)
{
    TMP3DecodeInfo info;
    if (!GetDecodeInfo(frame, info))
        return false;
    state_ = std::make_unique<TState>();
    state_->First = info.Header;
    return true;
}

bool TMP3Decoder::GetDecodeInfo(std::span<const uint8_t> frame, TMP3DecodeInfo& info)
{
    info = {};
    TMP3FrameHeader& header = info.Header;
    if (!Succeeded(header.Parse(frame)))
        return false;
    info.Channels = header.Channels();
    info.BitsPerSample = 16;
    info.SampleRate = header.SampleRate();
    info.BitRate = header.BitRate();
    info.MinFrameSize = header.UnpaddedFrameSize();
    info.MaxFrameSize = info.MinFrameSize + header.SlotSize();
    info.OutputSize = header.SamplesPerFrame() * info.Channels * int(sizeof(int16_t));
    return Succeeded(ReadVariableRateTag(MP3TagArea(header, frame), info));
}

bool TMP3Decoder::DecodeFrame(std::span<const uint8_t> input, std::span<int16_t> output)
{
    TMP3FrameHeader header;
    if (!Succeeded(input.size() > TMP3FrameHeader::Size ? header.Parse(input) : MP3Error::TooFewBytes))
        return false;
    if (!state_ || !HaveSameFormat(header, state_->First))
        return Succeeded(MP3Error::InvalidHeader);
    if (std::ssize(input) < header.FrameSize() || std::ssize(output) < header.SamplesPerFrame() * header.Channels())
        return Succeeded(MP3Error::TooFewBytes);

    const auto body = input.first(header.FrameSize()).subspan(header.BodyOffset());
    if (header.Layer == 3)
        state_->Layer3.Decode(header, body, state_->Filters, output.data());
    else
        DecodeLayer1Or2(header, body, state_->Filters, output.data());
    return true;
}
