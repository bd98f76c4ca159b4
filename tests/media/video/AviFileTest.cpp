#include "media/video/AviPlayback.h"
#include "media/video/avi/AviDecoders.h"
#include "platform/core/Streams.h"
#include "support/mpeg/MpegFiles.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

std::string Le32(std::uint32_t value)
{
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

std::string Le16(std::uint16_t value)
{
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

std::string Chunk(std::string_view id, std::string_view data)
{
    std::string chunk = std::string(id) + Le32(std::uint32_t(data.size())) + std::string(data);
    if (data.size() % 2 != 0)
        chunk += '\0';
    return chunk;
}

std::string List(std::string_view type, std::string_view content)
{
    return Chunk("LIST", std::string(type) + std::string(content));
}

// A file written chunk by chunk: 2 by 2 pixels of 24 bits, bottom-up, and 16-bit mono sound at 8000 Hz.
struct TAviParts
{
    std::string MainHeader = Le32(40000) + std::string(52, '\0');
    std::string VideoHeader = "vidsDIB " + std::string(56, '\0');
    std::string VideoFormat = Le32(40) + Le32(2) + Le32(2) + Le16(1) + Le16(24) + std::string(24, '\0');
    std::string BetweenStreams;
    std::string AudioHeader = "auds" + std::string(60, '\0');
    std::string AudioFormat = Le16(1) + Le16(1) + Le32(8000) + Le32(16000) + Le16(2) + Le16(16);
    std::string Movie;
    std::string AfterMovie = Chunk("idx1", "");

    std::string File() const
    {
        const std::string headers = List(
            "hdrl", Chunk("avih", MainHeader) + List("strl", Chunk("strh", VideoHeader) + Chunk("strf", VideoFormat)) +
                        BetweenStreams + List("strl", Chunk("strh", AudioHeader) + Chunk("strf", AudioFormat)));
        return Chunk("RIFF", "AVI " + headers + List("movi", Movie) + AfterMovie);
    }
};

// Kind and size of each chunk.
std::vector<std::pair<AviChunkKind, std::size_t>> ChunksOf(TAviFile& file)
{
    std::vector<std::pair<AviChunkKind, std::size_t>> chunks;
    while (const auto chunk = file.NextChunk())
        chunks.emplace_back(chunk->Kind, chunk->Bytes.size());
    return chunks;
}

const std::string Pixels(16, 'x');

TEST(AviFile, WalksTheMovieChunksUpToTheIndex)
{
    TAviParts parts;
    parts.Movie = Chunk("JUNK", "12345") + Chunk("ix00", "zz") +
                  List("rec ", Chunk("00db", Pixels) + Chunk("01wb", "abc")) + Chunk("00dc", "") + Chunk("01wb", "d") +
                  Chunk("idx1", "") + Chunk("00db", Pixels);
    parts.AfterMovie = Chunk("00db", Pixels);
    TMemoryStream stream(parts.File());
    TAviFile file(stream);
    using enum AviChunkKind;
    EXPECT_THAT(ChunksOf(file),
                ElementsAre(Pair(UncompressedFrame, 16), Pair(Sound, 3), Pair(Frame, 0), Pair(Sound, 1)));

    for (const std::string& stray : {Chunk("00wb", "ab"), Chunk("02dc", "ab"), List("movi", Chunk("00db", Pixels))}) {
        parts.Movie = Chunk("00db", Pixels) + stray;
        TMemoryStream damaged(parts.File());
        TAviFile file(damaged);
        EXPECT_TRUE(file.NextChunk());
        EXPECT_THAT([&] { file.NextChunk(); }, ThrowsMessage<EVideoError>(StrEq("Unexpected stream data")));
    }
}

TEST(AviFile, ReadsHeadersShorterOrLongerThanItUses)
{
    TAviParts parts;
    parts.MainHeader = Le32(33367) + std::string(36, '\0');
    parts.BetweenStreams = Chunk("JUNK", "abc");
    {
        TMemoryStream stream(parts.File());
        TAviFile file(stream);
        EXPECT_EQ(file.MicrosecondsPerFrame(), 33367u);
        EXPECT_EQ(file.VideoHandler(), "DIB ");
        const auto audio = TAviAudioDecoder::Create(file);
        EXPECT_EQ(audio->Channels(), 1);
        EXPECT_EQ(audio->SampleRate(), 8000);
        // Half a sample waits for its other byte.
        EXPECT_THAT(audio->Decode(std::string("\x01\x00\x02", 3)), ElementsAre(1));
        EXPECT_THAT(audio->Decode(std::string(1, '\x01')), ElementsAre(0x0102));
    }
    parts.MainHeader = Le32(40000) + std::string(96, '\0');
    parts.AudioHeader = "vids" + std::string(60, '\0');
    TMemoryStream stream(parts.File());
    EXPECT_THAT([&] { TAviFile file(stream); },
                ThrowsMessage<EVideoError>(StrEq("FAVIStreamHeader2.fcctype <> streamtypeAUDIO")));
}

// Two frames hold the encoder's delay; a tag frame that says "Info" comes before them, one that says "Xing" is one.
TEST(AviSound, LeavesOutTheEncoderDelayOfMp3)
{
    const TSamples sound = VariedSound(1500, 22050, 1);
    const std::pair<QString, std::size_t> cases[] = {{"lame -b 64", 3}, {"lame -V 5", 2}, {"lame -b 64 -t", 2}};
    for (const auto& [encoder, leftOut] : cases) {
        SCOPED_TRACE(encoder.toStdString());
        const std::string mp3 = EncodeMpeg(encoder, sound, 22050, 1);
        TAviParts parts;
        parts.AudioFormat =
            Le16(0x55) + Le16(1) + Le32(22050) + Le32(8000) + Le16(1) + Le16(0) + Le16(12) + std::string(12, '\0');
        TMemoryStream stream(parts.File());
        TAviFile file(stream);
        const auto audio = TAviAudioDecoder::Create(file);
        constexpr std::size_t Piece = 333;
        std::size_t heard = 0;
        for (std::size_t at = 0; at < mp3.size(); at += Piece)
            heard += audio->Decode(std::string_view(mp3).substr(at, Piece)).size();
        heard += audio->Flush().size();
        EXPECT_EQ(DecodeMpeg(mp3).size() - heard, leftOut * 576);
    }
}

// A frame of 640 by 480 and one of 2048 by 2048, at 32 bits.
TEST(AviPlayback, DecodesThirtyFramesAheadAndFewerWhenTheyAreLarge)
{
    constexpr std::size_t Small = 640 * 480 * 4;
    constexpr std::size_t Large = 2048 * 2048 * 4;
    const struct
    {
        std::size_t frames, frameSize;
        bool full, room;
    } cases[] = {
        {30, Small, false, false}, {31, Small, true, false}, {15, Small, false, false}, {14, Small, false, true},
        {4, Large, false, false},  {5, Large, true, false},  {3, Large, false, true},   {2, Large, false, true},
    };
    for (const auto& [frames, frameSize, full, room] : cases) {
        SCOPED_TRACE(testing::Message() << frames << " frames of " << frameSize << " bytes");
        EXPECT_EQ(TFrameQueueLimit::IsFull(frames, frames * frameSize), full);
        EXPECT_EQ(TFrameQueueLimit::HasRoom(frames, frames * frameSize), room);
    }
}

} // namespace
