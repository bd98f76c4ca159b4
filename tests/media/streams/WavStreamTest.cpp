#include "media/streams/PcmConversion.h"
#include "media/streams/WavStrm.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Numbers.h"
#include "support/common/Process.h"
#include "support/containers/OpenCourse.h"
#include "support/mpeg/MpegFiles.h"

#include <gmock/gmock.h>

#include <cstring>

using namespace std::string_literals;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

constexpr int RiffSizeAt = 4;
constexpr int FormatTagAt = 20;
constexpr int RateAt = 24;
constexpr int BlockAlignAt = 32;
constexpr int BitsAt = 34;
constexpr int DataHeadAt = 36;
constexpr int DataSizeAt = 40;

template <class T>
std::string With(std::string file, size_t offset, T value)
{
    std::memcpy(&file[offset], &value, sizeof value);
    return file;
}

std::string WithChunk(std::string file, const std::string& tag, int size, const std::string& body)
{
    file.insert(DataHeadAt, With(tag + "size", 4, size) + body);
    return With(file, RiffSizeAt, int(file.size() - 8));
}

template <class Stream = TWAVStream>
std::unique_ptr<Stream> Opened(std::string file)
{
    auto stream = std::make_unique<Stream>();
    stream->SetExternalStream(std::make_unique<TMemoryStream>(std::move(file)));
    return stream;
}

TSamples Samples(TWAVStream& stream)
{
    return {stream.GetSamples().begin(), stream.GetSamples().end()};
}

TSamples ReadInPieces(TBasicWAVStream& stream, int pieceSize)
{
    std::string bytes;
    std::string piece(pieceSize, '\0');
    while (const int count = stream.Read(piece.data(), pieceSize))
        bytes.append(piece, 0, count);
    return SamplesOf(bytes);
}

TSamples Part(const TSamples& samples, size_t first, size_t count)
{
    return {samples.begin() + first, samples.begin() + first + count};
}

std::string Sox(const std::string& file, const QStringList& output)
{
    const TTempFolder folder;
    RunTool(QStringList{"sox", "-D", folder.Write("in.wav", file)} + output << folder.Path("out.wav"));
    return TFileStream(folder.Path("out.wav")).ReadToEnd();
}

std::string AdpcmFile(int channels)
{
    return Sox(WavFile(VariedSound(1000, 24000, channels), 24000, channels), {"-e", "ms-adpcm"});
}

std::string MP3File(int channels)
{
    return EncodeMpeg("lame -b 64 --resample 24", VariedSound(1000, 24000, channels), 24000, channels);
}

} // namespace

TEST(WavStream, HoldsTheSpanOfACourseItem)
{
    const TSamples sound = Noise(22050);
    const TOpenCourse course(TContainerWriter().Add("WORD.WAV", WavFile(sound)));
    TWAVStream stream;
    stream.SetFileName("word");
    EXPECT_EQ(stream.Length(), 1000);

    stream.SetStartPos(200);
    stream.SetEndPos(400);
    EXPECT_EQ(Samples(stream), Part(sound, 4410, 4410));
    stream.SetEndPos(600);
    EXPECT_EQ(Samples(stream), Part(sound, 4410, 8820));
    stream.SetStartPos(2000);
    EXPECT_EQ(stream.StartPos(), 1000);
    EXPECT_EQ(stream.GetDataSize(), 0);

    stream.SetFileName("WORD.wav");
    EXPECT_EQ(Samples(stream), sound);
    EXPECT_THAT([&] { stream.SetChannels(3); },
                ThrowsMessage<Exception>("TBasicWAVStream.SetChannels: Only 1 or 2 channels supported!"));
    EXPECT_THAT([&] { stream.SetBitsPerSample(12); },
                ThrowsMessage<Exception>("TBasicWAVStream.SetBitsPerSample: Only 8 or 16 bits supported!"));
    EXPECT_EQ(stream.Channels(), 1);
    EXPECT_EQ(stream.BitsPerSample(), 16);
}

TEST(WavStream, EndsAtTheLastSampleUnlessCutBefore)
{
    const TSamples sound = Noise(3000); // 136.05 ms
    EXPECT_EQ(Samples(*Opened(WavFile(sound))), sound);
    const auto stream = Opened<TBufferedWAVStream>(WavFile(sound));
    EXPECT_EQ(ReadInPieces(*stream, 512), sound);
    stream->SetStartPos(100);
    stream->SetEndPos(stream->Length());
    EXPECT_EQ(ReadInPieces(*stream, 512), Part(sound, 2205, 795));
    stream->SetStartPos(100);
    stream->SetEndPos(120);
    EXPECT_EQ(ReadInPieces(*stream, 512), Part(sound, 2205, 441));
}

TEST(WavStream, WalksOddChunksAndPlaysWhatIsThere)
{
    const TSamples sound = Noise(2205);
    const std::string file = WavFile(sound);
    EXPECT_EQ(Samples(*Opened(WithChunk(file, "LIST", 3, "abc"))), sound);
    EXPECT_EQ(Samples(*Opened(WithChunk(file, "fmt ", 16, std::string(16, '\7')))), sound);
    EXPECT_EQ(Samples(*Opened(With(file, DataSizeAt, 1'000'000))), sound);
    EXPECT_EQ(Opened(WithChunk(file, "PAD ", 2004, std::string(2004, '\0')))->Length(), 0);

    // Only the first format counts.
    const std::string adpcmFormat = With(With(file.substr(12, 24), 8, uint16_t(2)), 10, uint16_t(2));
    const auto twice = Opened(WithChunk(file, "fmt ", 16, adpcmFormat.substr(8)));
    EXPECT_EQ(twice->Channels(), 1);
    EXPECT_EQ(Samples(*twice), sound);
}

TEST(WavStream, CountsAdpcmSamplesFromTheFactOnlyAfterTheFormat)
{
    const std::string file = AdpcmFile(1);
    const auto valueAt = [&](size_t offset) { return *reinterpret_cast<const int32_t*>(&file[offset]); };
    const size_t format = file.find("fmt ");
    const size_t formatEnd = format + 8 + valueAt(format + 4);
    const auto withFact = [&](size_t at) {
        std::string changed = file;
        if (const size_t old = changed.find("fact"); old != std::string::npos)
            changed.erase(old, 12);
        changed.insert(at, "fact"s + With("0000"s, 0, 4) + With("0000"s, 0, 2400));
        return With(changed, RiffSizeAt, int(changed.size() - 8));
    };
    const int64_t computedCount = int64_t(valueAt(file.find("data") + 4)) * 24000 / valueAt(format + 16);
    EXPECT_EQ(Opened(withFact(formatEnd))->Length(), 100);
    EXPECT_EQ(Opened(withFact(format))->Length(), Round(computedCount * 1000.0 / 24000));
}

TEST(WavStream, RoundsItsLengthHalfToEven)
{
    const std::pair<int, int> cases[] = {{1, 0}, {3, 2}, {5, 2}, {7, 4}};
    for (const auto& [frames, length] : cases)
        EXPECT_EQ(Opened(WavFile(Noise(frames), 2000))->Length(), length) << frames;
}

TEST(WavStream, RefusesWhatItCannotPlay)
{
    const std::string pcm = WavFile(Noise(2205));
    const std::string adpcm = AdpcmFile(1);
    const auto padded = EncodeMpeg("lame -b 64", Tone(440, 500), 22050, 1);
    const std::pair<std::string, const char*> cases[] = {
        {With(pcm, RiffSizeAt, int(pcm.size() - 9)), "Failed to open audio file (ExternalStream)!"},
        {With(pcm, FormatTagAt, uint16_t(3)), "Failed to open"},
        {With(pcm, RateAt, 0), "Failed to open"},
        {With(pcm, DataHeadAt, 'x'), "Failed to open"},
        {WithChunk(pcm, "LIST", -8, ""), "Failed to open"},
        {With(pcm, BitsAt, uint16_t(24)), "Src/Dst <> 8/16 Bits"},
        {With(adpcm, adpcm.find("data") + 8, uint8_t(7)), "Predictor out of range"},
        {With(adpcm, BlockAlignAt, uint16_t(9000)), "Invalid block size"},
        {padded, "MP3 with padding not supported"},
        {EncodeMpeg("lame -V2", Tone(440, 500), 22050, 1), "MP3 with VBR not supported"},
        {With(MP3File(1), 10 * 192, 0), "_mp3GetDecodeInfo #2 failed! (ExternalStream)! - 00 00 00 00"},
    };
    for (const auto& [file, message] : cases)
        EXPECT_THAT([&] { Opened(file)->GetDataSize(); }, ThrowsMessage<Exception>(HasSubstr(message)));
}

TEST(WavStream, ConvertsChannelsAndWidths)
{
    const struct
    {
        int Channels, Bits, ToChannels, ToBits;
        std::string Bytes, Expected;
    } cases[] = {
        {1, 8, 1, 16, "\x80\xFF\0"s, "\0\0\0\x7F\0\x80"s},
        {2, 16, 1, 8, "\xE8\x03\xE8\x03", "\x84"},
        {2, 16, 1, 16, "\xFF\x7F\xFF\x7F", "\xFF\x7F"},            // clamped
        {1, 8, 2, 8, "\x80\xF2", "\x80\x80\xE4\xE4"},              // silence stays silence
        {1, 16, 1, 8, "\xD4\xFE\xFF\xFF\x2C\x01", "\x7F\x80\x81"}, // -300, -1 and 300 lose their fraction
        {1, 16, 2, 16, "\xE8\x03", "\x6D\x03\x6D\x03"},            // 1000 spreads as 877
    };
    for (const auto& c : cases)
        EXPECT_EQ(WavSetChannelsAndBits({c.Channels, 0, c.Bits}, {c.ToChannels, 0, c.ToBits}, c.Bytes), c.Expected);
}

TEST(WavStream, DecodesAdpcmLikeFFmpeg)
{
    for (const int channels : {1, 2}) {
        const TTempFolder folder;
        const std::string file = AdpcmFile(channels);
        const TSamples expected =
            SamplesOf(RunTool({"ffmpeg", "-v", "error", "-i", folder.Write("in.wav", file), "-f", "s16le", "-"}));
        EXPECT_EQ(Samples(*Opened(file)), Part(expected, 0, 24000 * channels));
    }
}

TEST(WavStream, DropsTheLeadingFramesOfAnMP3AndMixesItDown)
{
    const std::string file = MP3File(2);
    const auto stream = Opened(file);
    const TSamples stereo = Samples(*stream);
    const TSamples whole = DecodeMpeg(file);
    EXPECT_TRUE(stream->IsMP3());
    EXPECT_EQ(stereo, TSamples(whole.begin() + 3 * 576 * 2, whole.end()));

    stream->SetChannels(1);
    ASSERT_EQ(Samples(*stream).size(), stereo.size() / 2);
    EXPECT_NEAR(Samples(*stream)[5000], (stereo[10000] + stereo[10001]) * 8 / 14, 1);
}

TEST(WavStream, PiecesAndJumpsEqualReadingStraightThrough)
{
    for (const std::string& file : {WavFile(Noise(48000), 24000, 2), AdpcmFile(2), MP3File(2)}) {
        const TSamples whole = Samples(*Opened(file));
        const auto stream = Opened<TBufferedWAVStream>(file);
        EXPECT_EQ(ReadInPieces(*stream, 1412), whole);

        stream->SetEndPos(900);
        for (const int ms : {895, 333, 0, 701}) {
            stream->SetPosition(ms);
            EXPECT_EQ(ReadInPieces(*stream, 8192), Part(whole, ms * 48, (900 - ms) * 48)) << ms;
        }
        EXPECT_THAT([&] { ReadInPieces(*stream, 8193); }, ThrowsMessage<Exception>(HasSubstr("Count > 8192")));
    }
}

// Counts what is read from it.
class TWatchedStream : public TMemoryStream
{
public:
    TWatchedStream(std::string bytes, int64_t& readBytes) : TMemoryStream(std::move(bytes)), readBytes_(readBytes) {}
    int64_t Read(void* buffer, int64_t count) override
    {
        const int64_t read = TMemoryStream::Read(buffer, count);
        readBytes_ += read;
        return read;
    }

private:
    int64_t& readBytes_;
};

TEST(WavStream, StepsBackALittleWithoutReadingAgain)
{
    const TSamples sound = Noise(22050);
    int64_t readBytes = 0;
    TBufferedWAVStream stream;
    stream.SetExternalStream(std::make_unique<TWatchedStream>(WavFile(sound), readBytes));
    std::string piece(4000, '\0');
    stream.Read(piece.data(), 4000);
    stream.Read(piece.data(), 4000);
    const int64_t readBefore = readBytes;
    ASSERT_EQ(stream.Position(), 181);
    stream.SetPosition(176);
    ASSERT_EQ(stream.Read(piece.data(), 4), 4);
    EXPECT_EQ(readBytes, readBefore);
    EXPECT_EQ(SamplesOf(piece.substr(0, 4)), Part(sound, 176 * 22050 / 1000, 2));
}

TEST(WavStream, RecordsIntoAFileThatOthersCanRead)
{
    TWAVStream recording;
    EXPECT_THROW(recording.CreateEmptyWAV(22050), Exception);
    recording.SetChannels(1);
    recording.SetBitsPerSample(16);
    recording.CreateEmptyWAV(22050);
    const TSamples sound = Noise(22050);
    recording.WriteData(sound.data(), 100);
    recording.WriteData(&sound[50], 44000);

    EXPECT_EQ(recording.Length(), 1000);
    EXPECT_EQ(recording.EndPos(), 1000);
    const std::string& image = recording.GetMemoryStream().Bytes();
    ASSERT_EQ(image.size(), 44158);
    const auto at = [&](size_t offset) { return *reinterpret_cast<const int32_t*>(&image[offset]); };
    EXPECT_THAT((std::vector{at(4), at(16), at(42), at(46), at(54)}), testing::ElementsAre(44150, 18, 4, 22050, 44100));
    EXPECT_EQ(Samples(*Opened(Sox(recording.GetMemoryStream().Bytes(), {}))), sound);
    recording.SetPosition(200);
    EXPECT_EQ(ReadInPieces(recording, 512), Part(sound, 4410, 17640));
}
