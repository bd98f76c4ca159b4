#include "media/streams/WavFile.h"

#include "platform/core/Streams.h"

#include <algorithm>
#include <climits>
#include <cstddef>

static_assert(offsetof(TWAVFormatBlock, Coefficients) + sizeof TWAVFormatBlock::Coefficients ==
              TWAVFormatBlock::StoredSize);

namespace {

constexpr int ChunkHeadSize = 8;
constexpr int RiffHeadSize = 12;
constexpr int PcmFormatSize = 18;
// Headers that are padded to a whole sector end here.
constexpr int SectorSize = 2048;

bool ReadRiffHead(TStream& stream)
{
    stream.SetPosition(0);
    return stream.Size() >= RiffHeadSize && stream.ReadBytes(4) == "RIFF" &&
           stream.ReadValue<int32_t>() == stream.Size() - ChunkHeadSize && stream.ReadBytes(4) == "WAVE";
}

// Chunks of odd size are not followed by a pad byte.
bool WalkChunks(TStream& stream, TWAVFileInfo& info)
{
    while (stream.Position() != SectorSize) {
        if (stream.Remaining() < ChunkHeadSize)
            return false;
        const std::string tag = stream.ReadBytes(4);
        const auto size = stream.ReadValue<int32_t>();
        const int64_t body = stream.Position();
        if (size < 0)
            return false;
        if (tag == "data") {
            info.DataOffset = int(body);
            info.DataSize = int(std::min<int64_t>(size, stream.Remaining()));
            return true;
        }
        if (size > stream.Remaining())
            return false;
        if (tag == "fmt " && info.Format.FormatTag == WaveFormatTag::None)
            stream.ReadBuffer(&info.Format, std::min(size, TWAVFormatBlock::StoredSize));
        else if (tag == "fact" && size >= 4 && info.SampleCount == 0 && info.Format.FormatTag == WaveFormatTag::MsAdpcm)
            info.SampleCount = stream.ReadValue<int32_t>();
        stream.SetPosition(body + size);
    }
    return true;
}

// Negative when the format makes no sense.
int64_t CountSamples(const TWAVFileInfo& info)
{
    const TWAVFormatBlock& format = info.Format;
    if (format.Channels == 0 || format.SamplesPerSec <= 0 || format.AvgBytesPerSec <= 0)
        return -1;
    if (format.FormatTag == WaveFormatTag::Pcm && format.AvgBytesPerSec >= format.SamplesPerSec)
        return info.DataSize / (format.AvgBytesPerSec / format.SamplesPerSec);
    if (format.FormatTag == WaveFormatTag::MsAdpcm)
        return info.SampleCount != 0 ? info.SampleCount
                                     : int64_t(info.DataSize) * format.SamplesPerSec / format.AvgBytesPerSec;
    return -1;
}

} // namespace

std::optional<TWAVFileInfo> ReadWAVHeader(TStream& stream)
{
    TWAVFileInfo info;
    if (!ReadRiffHead(stream) || !WalkChunks(stream, info))
        return std::nullopt;
    const int64_t samples = CountSamples(info);
    if (samples < 0 || samples > INT_MAX)
        return std::nullopt;
    info.SampleCount = int(samples);
    return info;
}

std::string MakeWAVHeader(const TWaveFormat& format, int dataSize)
{
    TMemoryStream header;
    const auto writeChunkHead = [&](std::string_view tag, int32_t size) {
        header.WriteBytes(tag);
        header.WriteValue(size);
    };
    const int blockAlign = format.BlockAlign();
    const TWAVFormatBlock block{WaveFormatTag::Pcm,   uint16_t(format.Channels),
                                format.SamplesPerSec, int32_t(int64_t(blockAlign) * format.SamplesPerSec),
                                uint16_t(blockAlign), uint16_t(format.BitsPerSample)};
    writeChunkHead("RIFF", WAVHeaderSize - ChunkHeadSize + dataSize);
    header.WriteBytes("WAVE");
    writeChunkHead("fmt ", PcmFormatSize);
    header.WriteBuffer(&block, PcmFormatSize);
    writeChunkHead("fact", sizeof(int32_t));
    header.WriteValue<int32_t>(blockAlign > 0 ? dataSize / blockAlign : 0);
    writeChunkHead("data", dataSize);
    return header.Bytes();
}
