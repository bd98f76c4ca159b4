#include "support/video/FileInMemory.h"
#include "vorbeo/StreamDecoder.h"

#include <numeric>
#include <string>
#include <vector>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int MostFrames = 8;
    std::string file(data, data + size);
    MendCheckSums(file);
    TFileInMemory stream{file};
    COggStreamDecoder decoder(FileInMemoryCallbacks, &stream);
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
