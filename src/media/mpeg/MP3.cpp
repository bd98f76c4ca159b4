#include "media/mpeg/MP3.h"

#include "platform/core/Format.h"
#include "platform/core/Streams.h"

#include <climits>
#include <vector>

using namespace std::string_view_literals;

namespace {

constexpr int ID3HeaderSize = 10;
constexpr int SyncSafeBits = 7;
constexpr int EncoderDelayFrames = 2;

double FrameDurationMs(int versionIndex, int rateIndex)
{
    static constexpr std::array<std::array<double, 3>, 3> Durations = {
        {{26.12245, 24, 36}, {26.12245, 24, 36}, {52.2449, 48, 72}}};
    return Durations.at(versionIndex).at(rateIndex);
}

// What the stream lacks stays zero.
void ReadAt(TStream& stream, int64_t position, std::span<uint8_t> bytes)
{
    std::ranges::fill(bytes, 0);
    if (position >= stream.Size())
        return;
    stream.SetPosition(position);
    stream.Read(bytes.data(), std::ssize(bytes));
}

int FindFirstFrame(TStream& stream)
{
    std::array<uint8_t, ID3HeaderSize> start;
    ReadAt(stream, 0, start);
    if (IsFrameSync(start))
        return 0;
    if (!IsID3Tag(start))
        throw Exception("MP3 file does not start with frame sync!");
    const int size = GetID3TagSize(start);
    if (size < 0)
        throw Exception("Unknown ID3 tag - cannot skip!");
    return size;
}

void ReadFormat(TMP3HeaderInfo& info)
{
    TMP3FrameHeader header;
    CheckMP3Call(header.Parse(info.Header) == MP3Error::None, "_mp3DecodeStart #1");
    info.VersionIndex = header.VersionIndex();
    info.RateIndex = header.SampleRateIndex;
    info.BitRate = MpegKiloBitRate(header.IsMpeg1(), 3, header.BitRateIndex);
    info.SampleRate = header.SampleRate();
    info.Channels = header.Channels();
}

void Analyse(TStream& stream, TMP3HeaderInfo& info)
{
    info.AnalysisReadSize = info.BitRate * 144000 / info.SampleRate;
    std::vector<uint8_t> frame(info.AnalysisReadSize);
    ReadAt(stream, info.ID3Size, frame);
    TMP3Decoder decoder;
    CheckMP3Call(decoder.DecodeStart(frame), "_mp3DecodeStart #1");
    CheckMP3Call(decoder.GetDecodeInfo(frame, info.DecodeInfo), "_mp3GetDecodeInfo #1");

    const XingHeader tag = DetectXingHeader(frame, info.DecodeInfo);
    info.LeadingFrames = EncoderDelayFrames + (tag == XingHeader::Info ? 1 : 0);
    info.VBR = tag == XingHeader::Xing;

    const int64_t frames = (stream.Size() - info.ID3Size) / info.DecodeInfo.MinFrameSize - info.LeadingFrames;
    const int64_t samples = frames * info.DecodeInfo.Header.SamplesPerFrame();
    if (samples < 0 || samples > INT_MAX)
        throw EMP3Exception("MP3 file has an invalid length!");
    info.Samples = int(samples);
    info.Length = int(samples * 1000 / info.SampleRate);
}

std::string BigEndian(size_t value, int bitsPerByte)
{
    std::string bytes;
    for (int i = 3; i >= 0; --i)
        bytes += char(value >> i * bitsPerByte & ((1 << bitsPerByte) - 1));
    return bytes;
}

std::string TextFrame(std::string id, const QString& text)
{
    constexpr auto NoFlags = "\0\0"sv;
    constexpr auto Utf16WithMark = "\x01\xFF\xFE"sv;
    std::string body(Utf16WithMark);
    body.append(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * sizeof(char16_t));
    return id.append(BigEndian(body.size(), CHAR_BIT)).append(NoFlags).append(body);
}

} // namespace

void CheckMP3Call(bool succeeded, const char* function)
{
    if (!succeeded)
        throw EMP3Exception(Format("Function %s failed!", function));
}

TMP3HeaderInfo ReadMP3Info(TStream& stream, bool analyse)
{
    TMP3HeaderInfo info;
    info.ID3Size = FindFirstFrame(stream);
    ReadAt(stream, info.ID3Size, info.Header);
    ReadFormat(info);
    if (analyse)
        Analyse(stream, info);
    return info;
}

double MP3FramesForDuration(int versionIndex, int rateIndex, int added, double ms)
{
    return ms / FrameDurationMs(versionIndex, rateIndex) + added;
}

double MP3FrameStartMs(int frame, int versionIndex, int rateIndex, int added)
{
    return (frame - added) * FrameDurationMs(versionIndex, rateIndex);
}

XingHeader DetectXingHeader(std::span<const uint8_t> frame, const TMP3DecodeInfo& info)
{
    if (info.Header.Layer != 3)
        return XingHeader::None;
    const auto tag = MP3TagArea(info.Header, frame);
    if (StartsWithTag(tag, "Info"))
        return XingHeader::Info;
    return StartsWithTag(tag, "Xing") ? XingHeader::Xing : XingHeader::None;
}

bool IsFrameSync(std::span<const uint8_t> bytes)
{
    return bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xF0) == 0xF0;
}

bool IsID3Tag(std::span<const uint8_t> bytes)
{
    return StartsWithTag(bytes, "ID3");
}

int GetID3TagSize(std::span<const uint8_t> bytes)
{
    if (bytes.size() < ID3HeaderSize || bytes[3] != 3 || bytes[4] != 0)
        return -1;
    int size = 0;
    for (const uint8_t group : bytes.subspan(6, 4))
        size = size << SyncSafeBits | (group & 0x7F);
    return ID3HeaderSize + size;
}

void WriteID3Tag(TStream& stream, const QString& title, const QString& artist, const QString& album)
{
    const std::string frames = TextFrame("TIT2", title) + TextFrame("TPE1", artist) + TextFrame("TALB", album);
    stream.WriteBytes("ID3\x03\0\0"sv);
    stream.WriteBytes(BigEndian(frames.size(), SyncSafeBits));
    stream.WriteBytes(frames);
}

void WriteMP3Silence(TStream& stream, int ms)
{
    constexpr int Mpeg2 = 1;
    constexpr int Rate22050 = 0;
    constexpr size_t FrameSize = 208;
    std::string frame("\xFF\xF3\x81\xCC\0\0\0\x02\x5C\0\0\0\0"sv);
    frame.resize(FrameSize, '\xFF');
    for (auto count = int(MP3FramesForDuration(Mpeg2, Rate22050, 0, ms)); count > 0; --count)
        stream.WriteBytes(frame);
}
