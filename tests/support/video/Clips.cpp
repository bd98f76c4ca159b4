#include "support/video/Clips.h"

#include "support/common/Process.h"

#include <QFile>

#include <ogg/ogg.h>
#include <zlib.h>

namespace {

std::string Encode(const TClip& clip, const QString& defaults, const QString& fileName)
{
    const TTempFolder folder;
    QStringList command{"ffmpeg", "-v", "error"};
    for (const QString& source : {clip.Picture, clip.Sound})
        if (!source.isEmpty())
            command << "-f"
                    << "lavfi"
                    << "-i" << source;
    command << "-t" << QString::number(clip.Seconds) << (defaults + ' ' + clip.Options).split(' ', Qt::SkipEmptyParts);
    RunTool(command << folder.Path(fileName));
    QFile file(folder.Path(fileName));
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

enum CellCode
{
    Transparent,
    Partial,
    Unchanged,
    Opaque
};

std::string CellOf(const TAlphaFormat& format, const std::string& mask, int cell)
{
    const int across = format.Width / format.CellSize;
    std::string values;
    for (int row = 0; row < format.CellSize; ++row)
        values += mask.substr((cell / across * format.CellSize + row) * format.Width + cell % across * format.CellSize,
                              format.CellSize);
    return values;
}

std::string PackBits(const std::vector<int>& values, int bits)
{
    std::string bytes((values.size() * bits + 7) / 8, '\0');
    for (size_t index = 0; index < values.size(); ++index)
        bytes[index * bits / 8] |= char(values[index] << index * bits % 8);
    return bytes;
}

std::string MaskPacket(const TAlphaFormat& format, const std::string& mask, const std::string* previous)
{
    std::vector<int> codes;
    std::vector<int> partials;
    for (int cell = 0; cell < format.Width / format.CellSize * (format.Height / format.CellSize); ++cell) {
        const std::string values = CellOf(format, mask, cell);
        codes.push_back(previous && values == CellOf(format, *previous, cell) ? Unchanged
                        : values == std::string(values.size(), '\0')          ? Transparent
                        : values == std::string(values.size(), '\xFF')        ? Opaque
                                                                              : Partial);
        if (codes.back() == Partial)
            for (const unsigned char value : values)
                partials.push_back(value >> (8 - format.BitsPerValue));
    }
    const std::string plain = PackBits(codes, 2) + PackBits(partials, format.BitsPerValue);
    uLongf size = compressBound(plain.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
             plain.size());
    return (previous ? '\0' : '\xFF') + packed.substr(0, size);
}

std::string FlushPages(ogg_stream_state& stream)
{
    std::string bytes;
    for (ogg_page page; ogg_stream_flush(&stream, &page) != 0;)
        bytes.append(page.header, page.header + page.header_len).append(page.body, page.body + page.body_len);
    return bytes;
}

} // namespace

std::string OggClip(const TClip& clip)
{
    return Encode(clip, "-c:v libtheora -q:v 7 -pix_fmt yuv420p -c:a libvorbis", "clip.ogg");
}

std::string AviClip(const TClip& clip)
{
    return Encode(clip, "-c:v mjpeg -q:v 3 -c:a pcm_s16le", "clip.avi");
}

std::string ReferenceFrames(std::string_view clip)
{
    const TTempFolder folder;
    return RunTool(
        {"ffmpeg", "-v", "error", "-i", folder.Write("clip", clip), "-an", "-pix_fmt", "bgra", "-f", "rawvideo", "-"});
}

std::string ReferenceSound(std::string_view clip)
{
    const TTempFolder folder;
    return RunTool({"ffmpeg", "-v", "error", "-i", folder.Write("clip", clip), "-f", "s16le", "-"});
}

std::vector<std::string> AlphaPackets(const TAlphaFormat& format, const std::vector<std::string>& masks)
{
    constexpr int ModeWithFlagByte = 1;
    std::string header = "bfAMCzip";
    for (const int word : {0, format.Width, format.Height, 0, ModeWithFlagByte})
        header += {char(word), char(word >> 8)};
    header += {char(format.CellSize), char(format.CellSize), char(format.BitsPerValue)};

    std::vector packets{header};
    for (size_t index = 0; index < masks.size(); ++index)
        packets.push_back(MaskPacket(format, masks[index], index > 0 ? &masks[index - 1] : nullptr));
    return packets;
}

std::string WithStream(std::string ogg, const std::vector<std::string>& packets)
{
    constexpr int Serial = 0x414C;
    ogg_stream_state stream;
    ogg_stream_init(&stream, Serial);
    std::string firstPage;
    for (size_t index = 0; index < packets.size(); ++index) {
        std::string bytes = packets[index];
        ogg_packet packet{.packet = reinterpret_cast<unsigned char*>(bytes.data()),
                          .bytes = long(bytes.size()),
                          .e_o_s = index + 1 == packets.size(),
                          .granulepos = ogg_int64_t(index)};
        ogg_stream_packetin(&stream, &packet);
        if (index == 0)
            firstPage = FlushPages(stream);
    }
    const std::string otherPages = FlushPages(stream);
    ogg_stream_clear(&stream);

    // The first pages of all streams come before any other.
    constexpr size_t FlagsOffset = 5;
    constexpr int BeginsStream = 2;
    size_t position = 0;
    while (ogg.at(position + FlagsOffset) & BeginsStream)
        position = ogg.find("OggS", position + 1);
    return ogg.insert(position, firstPage + otherPages);
}
