#include "vorbeo/StreamDecoder.h"

#include <numeric>
#include <string>

namespace {

// Hardly any mutation would get past the pages' check sums.
void MendCheckSums(std::string& file)
{
    constexpr size_t FixedHeaderSize = 27;
    auto* bytes = reinterpret_cast<unsigned char*>(file.data());
    for (size_t at = file.find("OggS"); at < file.size() && at + FixedHeaderSize <= file.size();
         at = file.find("OggS", at + 1)) {
        const size_t body = at + FixedHeaderSize + bytes[at + FixedHeaderSize - 1];
        if (body > file.size())
            return;
        ogg_page page{bytes + at, long(body - at), bytes + body,
                      std::accumulate(bytes + at + FixedHeaderSize, bytes + body, 0L)};
        if (body + page.body_len <= file.size())
            ogg_page_checksum_set(&page);
    }
}

int32_t Read(void* buffer, int32_t size, int32_t count, void* stream)
{
    auto& rest = *static_cast<std::string_view*>(stream);
    const size_t taken = rest.copy(static_cast<char*>(buffer), size_t(size) * count);
    rest.remove_prefix(taken);
    return int32_t(taken);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int MostFrames = 8;
    std::string file(data, data + size);
    MendCheckSums(file);
    std::string_view rest = file;
    COggStreamDecoder decoder({.Read = Read}, &rest);
    if (!decoder.ParseHeaders())
        return 0;
    decoder.SizeBuffers();

    TPixels frame;
    for (int count = 0; count < MostFrames && decoder.Video() && decoder.Video()->DecodeNext(); ++count)
        decoder.Video()->Convert(frame);
    for (std::vector<int16_t> samples; decoder.Audio() && decoder.Audio()->DecodeNext({0, 3}, samples);)
        samples.clear();
    return 0;
}
