#include "media/streams/SoundSource.h"

#include "base/DebugIF.h"
#include "media/mpeg/MP3.h"
#include "media/streams/Adpcm.h"
#include "media/streams/PcmConversion.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/Streams.h"

#include <algorithm>

namespace {

// What there is of `count` bytes at `position` and before `end`.
std::string ReadPart(TStream& stream, int64_t position, int64_t count, int64_t end)
{
    std::string bytes(std::clamp<int64_t>(end - position, 0, count), '\0');
    if (!bytes.empty()) {
        stream.SetPosition(position);
        bytes.resize(stream.Read(bytes.data(), std::ssize(bytes)));
    }
    return bytes;
}

std::string ToBytes(const std::vector<int16_t>& samples)
{
    const auto* first = reinterpret_cast<const char*>(samples.data());
    return {first, first + samples.size() * sizeof(int16_t)};
}

class TWAVSource : public TSoundSource
{
public:
    TWAVSource(TStream& stream, const TWAVFileInfo& info, QString fileName)
        : TSoundSource({info.Format.Channels, info.Format.SamplesPerSec,
                        info.Format.FormatTag == WaveFormatTag::Pcm ? info.Format.BitsPerSample : 16},
                       info.SampleCount, Round(info.SampleCount * 1000.0 / info.Format.SamplesPerSec)),
          stream_(stream), info_(info), fileName_(std::move(fileName))
    {}

private:
    static constexpr int PcmReadSize = 4096;

    bool IsPcm() const { return info_.Format.FormatTag == WaveFormatTag::Pcm; }

    int FramesPerBlock() const override
    {
        if (!IsPcm())
            return ADPCMFramesPerBlock(info_.Format, fileName_);
        CheckConvertible(NativeFormat());
        return PcmReadSize / NativeFormat().BlockAlign();
    }

    std::string DecodeBlock(int64_t index) override
    {
        const int size = IsPcm() ? PcmReadSize : info_.Format.BlockAlign;
        const std::string block =
            ReadPart(stream_, info_.DataOffset + index * size, size, int64_t(info_.DataOffset) + info_.DataSize);
        return IsPcm() ? block : ToBytes(ADPCMDecodeBlock(info_.Format, block, fileName_));
    }

    TStream& stream_;
    TWAVFileInfo info_;
    QString fileName_;
};

// All frames have one size, so a frame's place follows from its number.
class TMP3Source : public TSoundSource
{
public:
    TMP3Source(TStream& stream, const TMP3HeaderInfo& info, const QString& fileName)
        : TSoundSource({info.Channels, info.SampleRate, 16}, info.Samples, info.Length), stream_(stream),
          size_(stream.Size()), info_(info), fileName_(ExtractFileName(fileName))
    {}

private:
    static constexpr int64_t NotStarted = -1;

    int FramesPerBlock() const override { return info_.DecodeInfo.Header.SamplesPerFrame(); }

    std::string DecodeBlock(int64_t index) override
    {
        if (info_.VBR)
            Refuse("VBR");
        const int64_t frame = index + info_.LeadingFrames;
        const int64_t primingStart = std::max<int64_t>(0, frame - PrimingFrames());
        if (nextFrame_ < primingStart || nextFrame_ > frame) {
            CheckMP3Call(decoder_.DecodeStart(info_.Header), "_mp3DecodeStart #2");
            nextFrame_ = primingStart;
        }
        for (; nextFrame_ < frame; ++nextFrame_)
            DecodeFrame(nextFrame_);
        std::string block = ToBytes(DecodeFrame(frame));
        ++nextFrame_;
        return block;
    }

    // Enough to fill the bit reservoir and then both filter banks, so that a jump leaves no trace in the sound.
    int PrimingFrames() const
    {
        constexpr int FilterFrames = 2;
        const TMP3FrameHeader& header = info_.DecodeInfo.Header;
        const int mainData = header.UnpaddedFrameSize() - header.BodyOffset() - header.SideInfoSize();
        return FilterFrames + LargestBitReservoir / std::max(1, mainData) + 1;
    }

    std::vector<int16_t> DecodeFrame(int64_t frame)
    {
        const int frameSize = info_.DecodeInfo.MinFrameSize;
        const std::string stored = ReadPart(stream_, info_.ID3Size + frame * frameSize, frameSize, size_);
        const std::span bytes(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
        if (std::ssize(bytes) < frameSize)
            return {};
        CheckFrame(bytes, stored);
        std::vector<int16_t> samples(FramesPerBlock() * info_.Channels);
        CheckMP3Call(decoder_.DecodeFrame(bytes, samples), "_mp3DecodeFrame #1");
        return samples;
    }

    void CheckFrame(std::span<const uint8_t> bytes, std::string_view stored)
    {
        constexpr int DumpedBytes = 16;
        TMP3DecodeInfo frame;
        if (!decoder_.GetDecodeInfo(bytes, frame))
            throw EMP3Exception(Format("Function %s failed! (%s)! - %s", "_mp3GetDecodeInfo #2", fileName_,
                                       HexDump(stored, DumpedBytes, false, DumpedBytes)));
        if (frame.BitRate == 0 || frame.BitRate != info_.DecodeInfo.BitRate)
            Refuse("VBR");
        if (frame.Header.Padding)
            Refuse("padding");
    }

    [[noreturn]] void Refuse(const char* feature) const
    {
        throw Exception(Format("TBasicWAVStream.DecodeDataMP3: MP3 with %s not supported (%s)!", feature, fileName_));
    }

    TStream& stream_;
    int64_t size_;
    TMP3HeaderInfo info_;
    QString fileName_;
    TMP3Decoder decoder_;
    int64_t nextFrame_ = NotStarted;
};

} // namespace

std::string TSoundSource::Read(int64_t firstFrame, int64_t count, const TWaveFormat& target)
{
    const int framesPerBlock = FramesPerBlock();
    const int frameSize = format_.BlockAlign();
    std::string bytes;
    for (int64_t frame = firstFrame, end = std::min(firstFrame + count, frames_); frame < end;) {
        if (const int64_t index = frame / framesPerBlock; index != blockIndex_) {
            block_ = DecodeBlock(index);
            blockIndex_ = index;
        }
        const int64_t skipped = frame % framesPerBlock;
        const int64_t taken = std::min(std::ssize(block_) / frameSize - skipped, end - frame);
        if (taken <= 0)
            break;
        bytes.append(block_, skipped * frameSize, taken * frameSize);
        frame += taken;
    }
    return WavSetChannelsAndBits(format_, target, std::move(bytes));
}

std::unique_ptr<TSoundSource> OpenWAVSource(TStream& stream, const TWAVFileInfo& info, const QString& fileName)
{
    return std::make_unique<TWAVSource>(stream, info, fileName);
}

std::unique_ptr<TSoundSource> OpenMP3Source(TStream& stream, const QString& fileName)
{
    return std::make_unique<TMP3Source>(stream, ReadMP3Info(stream), fileName);
}
