#include "platform/codecs/MediaDecoder.h"

#include "platform/codecs/CodecsModule.h"

TMediaDecoder::TMediaDecoder(TCodec* codec) : codec_(codec, CodecsModule().Bind<decltype(Codecs_Close)>("Codecs_Close"))
{}

std::optional<TMediaDecoder> TMediaDecoder::Open(const char* function, std::string_view format)
{
    TCodec* codec = CodecsModule().Bind<decltype(Codecs_OpenVideo)>(function)(format.data(), format.size());
    return codec ? std::optional(TMediaDecoder(codec)) : std::nullopt;
}

std::optional<TMediaDecoder> TMediaDecoder::ForVideo(std::string_view format)
{
    return Open("Codecs_OpenVideo", format);
}

std::optional<TMediaDecoder> TMediaDecoder::ForAudio(std::string_view format)
{
    return Open("Codecs_OpenAudio", format);
}

std::string TMediaDecoder::Description() const
{
    return CodecsModule().Bind<decltype(Codecs_Describe)>("Codecs_Describe")(codec_.get());
}

bool TMediaDecoder::DecodeVideo(std::string_view data, void* pixels)
{
    static const auto decode = CodecsModule().Bind<decltype(Codecs_DecodeVideo)>("Codecs_DecodeVideo");
    return decode(codec_.get(), data.data(), data.size(), static_cast<std::uint8_t*>(pixels));
}

bool TMediaDecoder::DecodeAudio(std::string_view data, std::vector<std::int16_t>& samples)
{
    static const auto decode = CodecsModule().Bind<decltype(Codecs_DecodeAudio)>("Codecs_DecodeAudio");
    const TSampleReceiver append = [](void* context, const std::int16_t* first, std::size_t count) {
        auto& target = *static_cast<std::vector<std::int16_t>*>(context);
        target.insert(target.end(), first, first + count);
    };
    return decode(codec_.get(), data.data(), data.size(), append, &samples);
}
