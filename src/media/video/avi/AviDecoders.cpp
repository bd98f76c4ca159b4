#include "media/video/avi/AviDecoders.h"

#include "media/mpeg/MP3.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::int64_t MostPixels = 2048 * 2048;
constexpr int HighestSampleRate = 384'000;
constexpr int MostChannels = 8;

enum WaveFormatTag
{
    PcmTag = 1,
    MpegTag = 0x50,
    MpegLayer3Tag = 0x55
};

void Check(bool succeeded, const char* step)
{
    if (!succeeded)
        throw EVideoError(step);
}

TMediaDecoder Opened(std::optional<TMediaDecoder> codec, const char* step)
{
    if (!codec)
        throw EVideoError(step);
    return std::move(*codec);
}

// A picture too large to hold gets no decoder.
std::optional<TMediaDecoder> VideoCodecFor(const TBitmapInfoHeader& header, std::string_view format)
{
    const std::int64_t height = std::abs(std::int64_t(header.Height));
    if (header.Width > 0 && height > 0 && header.Width * height <= MostPixels)
        return TMediaDecoder::ForVideo(format);
    return std::nullopt;
}

class TPcmAudio : public TAviAudioDecoder
{
    std::size_t DecodeBlock(std::string_view bytes, std::vector<std::int16_t>& samples) override
    {
        const std::size_t count = bytes.size() / sizeof(std::int16_t);
        samples.resize(samples.size() + count);
        return bytes.copy(reinterpret_cast<char*>(samples.data() + samples.size() - count),
                          count * sizeof(std::int16_t));
    }
};

class TMp3AudioDecompressor : public TAviAudioDecoder
{
    std::size_t DecodeBlock(std::string_view bytes, std::vector<std::int16_t>& samples) override
    {
        constexpr const char* Failed = "MP3 function failed!";
        const std::span frame(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (frame.size() <= TMP3FrameHeader::Size)
            return 0;
        TMP3FrameHeader header;
        Check(header.Parse(frame) == MP3Error::None, Failed);
        if (std::ssize(frame) < header.FrameSize())
            return 0;

        TMP3DecodeInfo info;
        Check((started_ || decoder_.DecodeStart(frame)) && decoder_.GetDecodeInfo(frame, info), Failed);
        // The first frames hold the encoder's delay, and its tag if it wrote one.
        if (!std::exchange(started_, true))
            framesToDrop_ = DetectXingHeader(frame, info) == XingHeader::Info ? 3 : 2;

        std::vector<std::int16_t> output(info.OutputSize / sizeof(std::int16_t));
        Check(decoder_.DecodeFrame(frame, output), Failed);
        if (framesToDrop_ > 0)
            --framesToDrop_;
        else
            samples.insert(samples.end(), output.begin(), output.end());
        return header.FrameSize();
    }

    TMP3Decoder decoder_;
    bool started_ = false;
    int framesToDrop_ = 0;
};

class TConvertedAudio : public TAviAudioDecoder
{
public:
    explicit TConvertedAudio(std::string_view format) : codec_(Opened(TMediaDecoder::ForAudio(format), "acmStreamOpen"))
    {
        Check(LeadingRecord<TWaveFormatHeader>(format).BlockAlign > 0, "Error on acmStreamSize");
    }

    std::vector<std::int16_t> Flush() override
    {
        std::vector<std::int16_t> samples;
        if (!pending_.empty())
            codec_.DecodeAudio(std::exchange(pending_, {}), samples);
        return samples;
    }

protected:
    // The bytes that go to the codec together; more than there are waits for the next chunk.
    virtual std::size_t BlockSize(std::string_view bytes) const
    {
        // Where a block is a single sample, many go together.
        const std::size_t block = format_.BlockAlign;
        const bool isSingleSample = block * 8 == std::size_t(format_.BitsPerSample) * format_.Channels;
        return isSingleSample && bytes.size() >= block ? bytes.size() / block * block : block;
    }

private:
    std::size_t DecodeBlock(std::string_view bytes, std::vector<std::int16_t>& samples) override
    {
        const std::size_t count = BlockSize(bytes);
        if (count == 0 || bytes.size() < count)
            return 0;
        Check(codec_.DecodeAudio(bytes.substr(0, count), samples), "acmStreamConvert");
        return count;
    }

    TMediaDecoder codec_;
};

// MPEG audio goes to the codec in whole frames, which its block alignment does not always give.
class TConvertedMpegAudio : public TConvertedAudio
{
public:
    using TConvertedAudio::TConvertedAudio;

private:
    std::size_t BlockSize(std::string_view bytes) const override
    {
        const std::span frame(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (frame.size() <= TMP3FrameHeader::Size)
            return 0;
        TMP3FrameHeader header;
        Check(header.Parse(frame) == MP3Error::None, "acmStreamConvert");
        return header.FrameSize();
    }
};

} // namespace

TAviVideoDecoder::TAviVideoDecoder(const TAviFile& file)
    : header_(LeadingRecord<TBitmapInfoHeader>(file.VideoFormat())), handler_(file.VideoHandler()),
      codec_(Opened(VideoCodecFor(header_, file.VideoFormat()), "ICDecompressOpen"))
{
    frame_ = QImage(header_.Width, int(std::abs(std::int64_t(header_.Height))), QImage::Format_ARGB32);
    Check(!frame_.isNull(), "ICDecompressBegin");
    frame_.fill(Qt::black);
}

TMediaDecoder& TAviVideoDecoder::CodecFor(AviChunkKind kind)
{
    if (kind == AviChunkKind::Frame || header_.Compression == 0 || handler_ == "FRWD")
        return codec_;
    if (!plainCodec_) {
        const bool hasAlpha = handler_ == "png1" || handler_ == "frwt" || handler_ == "lags";
        TBitmapInfoHeader plain = header_;
        plain.Compression = 0;
        plain.BitCount = handler_ == "DIB " ? header_.BitCount : hasAlpha ? 32 : 24;
        plainCodec_.emplace(
            Opened(TMediaDecoder::ForVideo({reinterpret_cast<const char*>(&plain), sizeof plain}), "ICDecompress"));
    }
    return *plainCodec_;
}

const QImage& TAviVideoDecoder::Decode(const TAviChunk& chunk)
{
    if (!chunk.Bytes.empty()) {
        uchar* pixels = frame_.bits();
        Check(pixels && CodecFor(chunk.Kind).DecodeVideo(chunk.Bytes, pixels), "ICDecompress");
    }
    return frame_;
}

std::unique_ptr<TAviAudioDecoder> TAviAudioDecoder::Create(const TAviFile& file)
{
    const auto format = LeadingRecord<TWaveFormatHeader>(file.AudioFormat());
    Check(format.Channels > 0 && format.Channels <= MostChannels && format.SamplesPerSec > 0 &&
              format.SamplesPerSec <= HighestSampleRate,
          "acmStreamOpen");
    std::unique_ptr<TAviAudioDecoder> decoder;
    if (format.FormatTag == MpegLayer3Tag)
        decoder = std::make_unique<TMp3AudioDecompressor>();
    else if (format.FormatTag == MpegTag)
        decoder = std::make_unique<TConvertedMpegAudio>(file.AudioFormat());
    else if (format.FormatTag == PcmTag && format.BitsPerSample == 16)
        decoder = std::make_unique<TPcmAudio>();
    else
        decoder = std::make_unique<TConvertedAudio>(file.AudioFormat());
    decoder->format_ = format;
    return decoder;
}

std::vector<std::int16_t> TAviAudioDecoder::Decode(std::string_view chunk)
{
    pending_ += chunk;
    std::vector<std::int16_t> samples;
    std::size_t used = 0;
    while (const std::size_t count = DecodeBlock(std::string_view(pending_).substr(used), samples))
        used += count;
    pending_.erase(0, used);
    return samples;
}
