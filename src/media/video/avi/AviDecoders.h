// Turn the chunks of an AVI file into pictures and into 16-bit sound. All failures are EVideoError.
#pragma once

#include "media/video/avi/AviFile.h"
#include "platform/codecs/MediaDecoder.h"

#include <QImage>

class TAviVideoDecoder
{
public:
    explicit TAviVideoDecoder(const TAviFile& file);

    QSize Size() const { return frame_.size(); }
    std::string Description() const { return codec_.Description(); }
    // An empty chunk repeats the frame.
    const QImage& Decode(const TAviChunk& chunk);

private:
    TMediaDecoder& CodecFor(AviChunkKind kind);

    TBitmapInfoHeader header_;
    std::string handler_;
    TMediaDecoder codec_;
    std::optional<TMediaDecoder> plainCodec_; // for uncompressed frames among compressed ones
    QImage frame_;
};

class TAviAudioDecoder
{
public:
    static std::unique_ptr<TAviAudioDecoder> Create(const TAviFile& file);
    virtual ~TAviAudioDecoder() = default;

    int Channels() const { return format_.Channels; }
    int SampleRate() const { return format_.SamplesPerSec; }

    // Bytes short of a whole block wait for the next chunk.
    std::vector<std::int16_t> Decode(std::string_view chunk);
    // At the end: what can be made of those bytes.
    virtual std::vector<std::int16_t> Flush() { return {}; }

protected:
    // Returns the number of bytes used; 0 when there are too few.
    virtual std::size_t DecodeBlock(std::string_view bytes, std::vector<std::int16_t>& samples) = 0;

    TWaveFormatHeader format_{};
    std::string pending_;
};
