// A decoder for the video or the sound of an AVI file, chosen by the stream's format block.
#pragma once

#include "platform/codecs/module/MediaExports.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TMediaDecoder
{
public:
    // Nothing for a format without a decoder.
    static std::optional<TMediaDecoder> ForVideo(std::string_view format);
    static std::optional<TMediaDecoder> ForAudio(std::string_view format);

    std::string Description() const;

    // Both are false for damaged data. The pixels are those of Codecs_DecodeVideo; samples are appended.
    bool DecodeVideo(std::string_view data, void* pixels);
    bool DecodeAudio(std::string_view data, std::vector<std::int16_t>& samples);

private:
    explicit TMediaDecoder(TCodec* codec);
    static std::optional<TMediaDecoder> Open(const char* function, std::string_view format);

    std::unique_ptr<TCodec, void (*)(TCodec*)> codec_;
};
