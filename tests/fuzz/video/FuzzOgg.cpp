#include "vorbeo/StreamDecoder.h"

#include <algorithm>
#include <cstdio>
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

struct TFile
{
    std::string_view Bytes;
    size_t Position = 0;
};

int32_t Read(void* buffer, int32_t size, int32_t count, void* stream)
{
    auto& file = *static_cast<TFile*>(stream);
    const size_t taken = file.Bytes.substr(std::min(file.Position, file.Bytes.size()))
                             .copy(static_cast<char*>(buffer), size_t(size) * size_t(count));
    file.Position += taken;
    return int32_t(taken);
}

// As a file does: a position before the start fails and changes nothing.
int32_t Seek(void* stream, int32_t offset, int32_t origin)
{
    auto& file = *static_cast<TFile*>(stream);
    const int64_t position = (origin == SEEK_END ? int64_t(file.Bytes.size()) : 0) + offset;
    if (position < 0)
        return -1;
    file.Position = size_t(position);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int MostFrames = 8;
    std::string file(data, data + size);
    MendCheckSums(file);
    TFile stream{file};
    COggStreamDecoder decoder({.Read = Read, .Seek = Seek}, &stream);
    if (!decoder.ParseHeaders())
        return 0;
    decoder.SizeBuffers();
    decoder.ScanLength();

    TPixels frame;
    for (int count = 0; count < MostFrames && decoder.Video() && decoder.Video()->DecodeNext(); ++count)
        decoder.Video()->Convert(frame);
    // A seek reads the file again from its start.
    if (decoder.Video()) {
        decoder.Demuxer().Rewind();
        if (decoder.Video()->SkipTo(MostFrames / 2) && decoder.Video()->DecodeNextKeyFrame())
            decoder.Video()->Convert(frame);
    }
    for (std::vector<int16_t> samples; decoder.Audio() && decoder.Audio()->DecodeNext({0, 3}, samples);)
        samples.clear();
    return 0;
}
