#include "support/video/Clips.h"
#include "support/video/FileInMemory.h"
#include "vorbeo/StreamDecoder.h"

#include <gmock/gmock.h>
#include <ogg/ogg.h>
#include <zlib.h>

using namespace testing;
using namespace std::string_literals;

namespace {

struct TOpened
{
    explicit TOpened(std::string bytes) : Bytes(std::move(bytes)), Decoder(FileInMemoryCallbacks, &File)
    {
        OpenDebugConsole();
        internal::CaptureStderr();
        Parsed = Decoder.ParseHeaders();
        Messages = internal::GetCapturedStderr();
    }

    // Every picture to the stream's end, with its mask; a damaged file must end all the same.
    int DecodeAll()
    {
        constexpr int MostPictures = 10000;
        int pictures = 0;
        for (TPixels frame; pictures < MostPictures && Decoder.Video() && Decoder.Video()->DecodeNext(); ++pictures)
            Decoder.Video()->Convert(frame);
        return pictures;
    }

    std::string Bytes;
    TFileInMemory File{Bytes};
    COggStreamDecoder Decoder;
    bool Parsed = false;
    std::string Messages;
};

const std::string& Clip()
{
    static const std::string clip = OggClip({.Seconds = 0.4});
    return clip;
}

std::string Masked(const TAlphaFormat& format, char lastOfMagic = 'p')
{
    constexpr int Masks = 10;
    auto packets = AlphaPackets(format, std::vector(Masks, std::string(size_t(format.Width * format.Height), '\x80')));
    packets[0][7] = lastOfMagic;
    return WithStream(Clip(), packets);
}

const char* const Ignored = "The bitstream also contains more logical streams but they are ignored\n";

TEST(VorbeoStreams, TakesTheFirstOfEachKindAndIgnoresTheRest)
{
    // A picture source mapped twice gives two Theora streams, the second of another size.
    const std::string twoPictures = OggClip({.Seconds = 0.4, .Options = "-map 0:v -map 0:v -map 1:a -s:v:1 64x48"});
    const struct
    {
        std::string file;
        int width;
        int bytesPerPixel;
        bool ignores;
    } cases[] = {
        {Masked({160, 120}), 160, 4, false},
        {Masked({160, 120}, 'q'), 160, 3, true},
        {Masked({80, 56}), 160, 3, false},
        {twoPictures, 160, 3, true},
    };
    for (const auto& [file, width, bytesPerPixel, ignores] : cases) {
        TOpened opened(file);
        ASSERT_TRUE(opened.Parsed) << opened.Messages;
        // The record is packed: its fields are compared as copies, since a reference to one may be misaligned.
        const VideoConfig video = opened.Decoder.Video()->Config();
        EXPECT_EQ(+video.Width, width);
        EXPECT_EQ(+video.BytesPerPixel, bytesPerPixel);
        EXPECT_EQ(opened.Messages.find(Ignored) != std::string::npos, ignores) << width << opened.Messages;
        EXPECT_TRUE(opened.Decoder.Audio());
        EXPECT_EQ(opened.DecodeAll(), 10);
    }
}

// Sets one byte of the packet that starts with `start`, and the checksum of its page.
std::string Patched(std::string file, std::string_view start, size_t offset, char value)
{
    constexpr size_t SegmentCountAt = 26;
    const size_t at = file.find(start);
    file[at + offset] = value;
    const size_t page = file.rfind("OggS", at);
    const size_t segments = uint8_t(file[page + SegmentCountAt]);
    const size_t headerSize = SegmentCountAt + 1 + segments;
    long bodySize = 0;
    for (size_t segment = 0; segment < segments; ++segment)
        bodySize += uint8_t(file[page + SegmentCountAt + 1 + segment]);
    auto* bytes = reinterpret_cast<unsigned char*>(&file[page]);
    ogg_page mended{bytes, long(headerSize), bytes + headerSize, bodySize};
    ogg_page_checksum_set(&mended);
    return file;
}

TEST(VorbeoStreams, DropsSpeexThatItCannotDecode)
{
    constexpr size_t VersionIdAt = 28;
    constexpr size_t ModeAt = 40; // a wide-band clip: mode 1
    const std::string speex = OggClip({.Sound = "sine=440:r=16000", .Seconds = 0.4, .Options = "-c:a libspeex"});
    const struct
    {
        size_t offset;
        char value;
        const char* message;
    } cases[] = {
        {ModeAt, 3, "Mode number 3 does not (yet/any longer) exist in this speex version\n"},
        {ModeAt + 3, -1, "Mode number -16777215 does not (yet/any longer) exist in this speex version\n"},
        {VersionIdAt, 2, "This file was encoded with Speex bit-stream version 2, which I don't know how to decode\n"},
    };
    for (const auto& [offset, value, message] : cases) {
        TOpened opened(Patched(speex, "Speex   ", offset, value));
        ASSERT_TRUE(opened.Parsed) << opened.Messages;
        EXPECT_THAT(opened.Messages, AllOf(HasSubstr(message), HasSubstr(Ignored)));
        EXPECT_FALSE(opened.Decoder.Audio());
        EXPECT_EQ(opened.DecodeAll(), 10);
    }
}

TEST(VorbeoStreams, TakesPagePoolLimitsOnlyFromCommentsSpeltAsTheyAre)
{
    for (const auto& [comment, theoraPages] : {std::pair("maxTheoraPages=5", 40), {"MAXTHEORAPAGES=5", 100}}) {
        TOpened opened(OggClip({.Seconds = 0.2, .Options = QString("-metadata:s:v ") + comment}));
        ASSERT_TRUE(opened.Parsed) << opened.Messages;
        EXPECT_EQ(+opened.Decoder.SizeBuffers().TheoraPages, theoraPages) << comment;
    }
}

std::string AlphaHeader(int width, int height, int mode, int cellWidth, int cellHeight, int bits)
{
    std::string header = "bfAMCzip";
    for (const int word : {0, width, height, 0, mode})
        header += {char(word), char(word >> 8)};
    return header + char(cellWidth) + char(cellHeight) + char(bits);
}

std::string Deflated(const std::string& plain)
{
    uLongf size = compressBound(plain.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
             plain.size());
    return packed.substr(0, size);
}

std::span<const uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A mask of 4 x 2 pixels in cells of 2 x 1, with 2-bit values: cells 1, 0, 3, 1 (first cell in the lowest bits),
// values 0, 1, 2, 3 (first value in the lowest bits).
TEST(VorbeoAlpha, FollowsTheBitOrderWithOrWithoutFlagByte)
{
    const std::string first = Deflated("\x71\xE4");
    const std::vector<uint8_t> expected{0, 85, 0, 0, 255, 255, 170, 255};
    for (const int mode : {0, 1}) {
        auto alpha = AlphaMaskStream::ReadAlphaHeader(Bytes(AlphaHeader(4, 2, mode, 2, 1, 2))).value();
        const std::string flag = mode == 1 ? "\xFF" : "";
        alpha.DecodeAlphaPacket(Bytes(flag + first));
        EXPECT_THAT(alpha.Mask(), ElementsAreArray(expected)) << mode;
        alpha.DecodeAlphaPacket(Bytes((mode == 1 ? "\x00"s : ""s) + Deflated("\xAA")));
        EXPECT_THAT(alpha.Mask(), ElementsAreArray(expected)) << mode;
        // A packet that holds more than the mask: what the mask takes is used.
        alpha.DecodeAlphaPacket(Bytes(flag + Deflated("\x55" + std::string(64, '\xFF'))));
        EXPECT_THAT(alpha.Mask(), Each(255)) << mode;
    }
}

// A mask of 4 x 2 pixels in one opaque cell and one of values 1 to 4, whose zlib stream loses its end.
TEST(VorbeoAlpha, ShowsWhatACutPacketHolds)
{
    const std::string whole = "\xFF" + Deflated(std::string("\x07\x01\x02\x03\x04", 5));
    const struct
    {
        std::string packet;
        std::vector<uint8_t> mask;
    } cases[] = {
        {whole, {255, 255, 1, 2, 255, 255, 3, 4}},
        {whole.substr(0, whole.size() - 4), {255, 255, 1, 2, 255, 255, 3, 4}},
        {"\xFF" + whole.substr(1, 3), {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& [packet, mask] : cases) {
        auto alpha = AlphaMaskStream::ReadAlphaHeader(Bytes(AlphaHeader(4, 2, 1, 2, 2, 8))).value();
        alpha.DecodeAlphaPacket(Bytes(packet));
        EXPECT_THAT(alpha.Mask(), ElementsAreArray(mask)) << packet.size();
    }
}

std::string WithoutPage(std::string file, size_t number)
{
    size_t start = 0;
    for (size_t count = 0; count < number; ++count)
        start = file.find("OggS", start + 1);
    return file.erase(start, file.find("OggS", start + 1) - start);
}

TEST(VorbeoStreams, DamagedFilesEndWithoutHarm)
{
    const std::string whole = Masked({160, 120});
    std::string badSum = whole;
    badSum[whole.size() / 2] ^= 0x55;
    const struct
    {
        std::string file;
        bool parses;
        const char* message;
    } cases[] = {
        {whole.substr(0, 200), false, "End of source stream while searching for codec headers.\n"},
        {whole.substr(0, whole.size() * 2 / 3), true, ""},
        {badSum, true, ""},
        {WithoutPage(whole, 12), true, ""},
        {std::string(1000, 'x'), false, "End of source stream while searching for codec headers.\n"},
        {"", false, "End of source stream while searching for codec headers.\n"},
        {whole.substr(whole.find("OggS", whole.size() / 2)), false, "Error reading first page of Ogg bitstream data."},
    };
    for (const auto& [file, parses, message] : cases) {
        TOpened opened(file);
        EXPECT_EQ(opened.Parsed, parses) << opened.Messages;
        EXPECT_THAT(opened.Messages, HasSubstr(message));
        if (parses) {
            EXPECT_THAT(opened.DecodeAll(), AllOf(Gt(0), Le(10)));
        }
    }
}

} // namespace
