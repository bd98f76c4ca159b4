#include "media/mpeg/MP3Decoder.h"
#include "support/mpeg/MpegFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

namespace {

void ExpectSameAsMpg123(const std::string& file)
{
    const TSamples ours = DecodeMpeg(file);
    const TSamples theirs = DecodeWithMpg123(file);
    ASSERT_EQ(ours.size(), theirs.size());
    ASSERT_GT(WithoutSilence(ours).size(), ours.size() / 4);
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, std::abs(ours[i] - theirs[i]));
    EXPECT_LE(worst, 2);
}

struct TEncoding
{
    int Rate;
    const char* Mode;
    int KiloBits;
    const char* More = "";
};

void ExpectEncodingsDecode(const QString& encoder, std::initializer_list<TEncoding> encodings)
{
    for (const auto& [rate, mode, kiloBits, more] : encodings) {
        QString command = QString("%1 -m %2 -b %3%4").arg(encoder, mode).arg(kiloBits).arg(more);
        if (encoder == "lame")
            command += QString(" -t --resample %1").arg(rate / 1000.0);
        SCOPED_TRACE(command.toStdString() + " at " + std::to_string(rate));
        const int channels = *mode == 'm' ? 1 : 2;
        ExpectSameAsMpg123(EncodeMpeg(command, VariedSound(1500, rate, channels), rate, channels));
    }
}

std::string Mpeg25Layer2Frame(MpegMode mode, std::mt19937& random)
{
    TFrameWriter frame(MpegVersion::Mpeg25, 2, mode, 0);
    // Two subbands of one channel, or one of two, with ungrouped codes; all scale factors are told apart.
    frame.Put(0x56, 8);
    for (int bit = 8; bit < 75 * frame.Header.Channels(); ++bit)
        frame.Put(0, 1);
    frame.Put(0, 4);
    for (int i = 0; i < 6; ++i)
        frame.Put(6 + random() % 20, 6);
    return frame.Finish(random);
}

// The right channel ends early, which leaves the bands above it to intensity stereo.
std::string IntensityFrame(MpegVersion version, int extension, int blockType, bool mixed, std::mt19937& random)
{
    TFrameWriter frame(version, 3, MpegMode::JointStereo, extension);
    const bool mpeg1 = frame.Header.IsMpeg1();
    const int parts = mpeg1 ? 4 : 2;
    const int scaleFactors = blockType != 2 ? 21 : !mixed ? 36 : mpeg1 ? 35 : 33;
    const int quads[] = {130, 4 + int(random() % 30), 130, 1};
    frame.Put(0, mpeg1 ? 20 : 10);
    for (int part = 0; part < parts; ++part) {
        const bool positions = part % 2 == 1 && extension % 2 == 1;
        const unsigned threeBitsEach = mpeg1 ? 13 : positions ? 258 + random() % 2 : 303;
        frame.Put(3 * scaleFactors + 8 * quads[part], 12);
        frame.Put(0, 9);
        frame.Put(180, 8);
        frame.Put(threeBitsEach, mpeg1 ? 4 : 9);
        frame.Put(1, 1);
        frame.Put(blockType, 2);
        frame.Put(mixed, 1);
        frame.Put(0, 10);
        frame.Put(random() & 0b001'001'001, 9);
        frame.Put(random() | 1, mpeg1 ? 3 : 2);
    }
    for (int part = 0; part < parts; ++part) {
        for (int i = 0; i < scaleFactors; ++i)
            frame.Put(random(), 3);
        for (int i = 0; i < quads[part]; ++i)
            frame.Put(random() % 16, 8);
    }
    return frame.Finish(random);
}

template <class MakeFrame>
std::string Repeated(MakeFrame makeFrame)
{
    std::mt19937 random(1);
    std::string file;
    for (int i = 0; i < 30; ++i)
        file += makeFrame(random);
    return file;
}

} // namespace

TEST(MpegDecoder, Layer3MatchesMpg123)
{
    ExpectEncodingsDecode("lame", {{44100, "j", 128},
                                   {44100, "m", 320, " -p"},
                                   {48000, "s", 192},
                                   {32000, "d", 96},
                                   {32000, "f", 32},
                                   {22050, "m", 64},
                                   {22050, "d", 160},
                                   {24000, "j", 48},
                                   {16000, "s", 64, " -p"},
                                   {11025, "j", 32},
                                   {12000, "s", 64},
                                   {12000, "d", 40},
                                   {8000, "m", 16},
                                   {44100, "j", 32, " -V0"}});
}

TEST(MpegDecoder, Layer2MatchesMpg123)
{
    ExpectEncodingsDecode("twolame", {{44100, "s", 384},
                                      {44100, "j", 128},
                                      {48000, "d", 256, " -p"},
                                      {48000, "m", 48},
                                      {32000, "j", 64},
                                      {32000, "m", 192},
                                      {22050, "m", 64},
                                      {24000, "j", 48},
                                      {16000, "s", 160},
                                      {16000, "d", 96}});
    for (const MpegMode mode : {MpegMode::Mono, MpegMode::Stereo})
        ExpectSameAsMpg123(Repeated([&](auto& random) { return Mpeg25Layer2Frame(mode, random); }));
}

TEST(MpegDecoder, Layer1MatchesMpg123)
{
    for (const MpegVersion version : {MpegVersion::Mpeg1, MpegVersion::Mpeg2, MpegVersion::Mpeg25}) {
        for (const MpegMode mode : {MpegMode::Stereo, MpegMode::JointStereo, MpegMode::DualChannel, MpegMode::Mono}) {
            SCOPED_TRACE(testing::Message() << "version " << int(version) << ", mode " << int(mode));
            ExpectSameAsMpg123(Repeated([&](auto& random) { return Layer1Frame(version, mode, random); }));
        }
    }
}

TEST(MpegDecoder, IntensityStereoAndMixedBlocksMatchMpg123)
{
    for (const MpegVersion version : {MpegVersion::Mpeg1, MpegVersion::Mpeg2}) {
        for (const auto& [blockType, mixed] : {std::pair(1, false), {2, false}, {2, true}}) {
            for (const int extension : {0, 1, 3}) {
                // The two decoders disagree about intensity stereo in the mixed blocks of MPEG-2.
                if (version == MpegVersion::Mpeg2 && mixed && extension != 0)
                    continue;
                SCOPED_TRACE(testing::Message() << "version " << int(version) << ", block " << blockType << ", mixed "
                                                << mixed << ", extension " << extension);
                ExpectSameAsMpg123(Repeated(
                    [&](auto& random) { return IntensityFrame(version, extension, blockType, mixed, random); }));
            }
        }
    }
}

TEST(MpegDecoder, SaysWhyAFrameIsRefused)
{
    const struct
    {
        std::vector<uint8_t> Frame;
        MP3Error Error;
    } cases[] = {
        {{0xFE, 0xF3, 0x80, 0xC0, 0}, MP3Error::NoSync},
        {{0xFF, 0xE3, 0x80, 0xC0, 0}, MP3Error::InvalidHeader}, // another rate
        {{0xFF, 0xF3, 0x00, 0xC0, 0}, MP3Error::InvalidHeader}, // free format
        {{0xFF, 0xF3, 0x8C, 0xC0, 0}, MP3Error::InvalidHeader}, // reserved rate
        {{0xFF, 0xF3, 0x80, 0x00, 0}, MP3Error::InvalidHeader}, // stereo in a mono stream
        {{0xFF, 0xF3, 0x80, 0xC0, 0}, MP3Error::TooFewBytes},
    };
    for (const auto& [frame, error] : cases) {
        TMP3Decoder decoder;
        ASSERT_TRUE(decoder.DecodeStart(std::vector<uint8_t>{0xFF, 0xF3, 0x80, 0xC0}));
        int16_t output[2304];
        EXPECT_FALSE(decoder.DecodeFrame(frame, output));
        EXPECT_EQ(decoder.LastError(), error);
    }
}

TEST(MpegDecoder, TellsTheFrameSizesAndAVariableRateTag)
{
    const auto mpeg2Mono = [](std::string_view tag) {
        std::vector<uint8_t> frame(208);
        std::ranges::copy(std::string_view("\xFF\xF3\x80\xC0"), frame.begin());
        std::ranges::copy(tag, frame.begin() + 13); // behind the side information
        return frame;
    };
    const struct
    {
        std::vector<uint8_t> Frame;
        int MinFrameSize, MaxFrameSize, BitRate, Frames;
    } cases[] = {
        {{0xFF, 0xFB, 0x90, 0x00, 0}, 417, 418, 128000, 0}, // MPEG-1 layer III, 44100 Hz
        {{0xFF, 0xFF, 0x18, 0x00, 0}, 48, 52, 32000, 0},    // MPEG-1 layer I, 32000 Hz
        {mpeg2Mono(""), 208, 209, 64000, 0},
        // MPEG 2.5 at 11025 Hz, whichever the bit after its sync
        {{0xFF, 0xE3, 0x80, 0xC0, 0}, 417, 418, 64000, 0},
        {{0xFF, 0xEB, 0x80, 0xC0, 0}, 417, 418, 64000, 0},
        {mpeg2Mono(std::string_view("Xing\0\0\0\3\0\0\0\x64", 12)), 26, 523, 0, 100},
    };
    for (const auto& c : cases) {
        TMP3DecodeInfo info;
        ASSERT_TRUE(TMP3Decoder().GetDecodeInfo(c.Frame, info));
        EXPECT_EQ(std::tuple(info.MinFrameSize, info.MaxFrameSize, info.BitRate, info.Frames),
                  std::tuple(c.MinFrameSize, c.MaxFrameSize, c.BitRate, c.Frames));
    }

    TMP3Decoder decoder;
    TMP3DecodeInfo info;
    EXPECT_FALSE(decoder.GetDecodeInfo(mpeg2Mono(std::string_view("Xing\0\0\0\1", 8)), info)); // no byte count
    EXPECT_EQ(decoder.LastError(), MP3Error::InvalidHeader);
    EXPECT_FALSE(decoder.GetDecodeInfo(std::vector<uint8_t>{0xFF, 0xF1, 0x80, 0xC0, 0}, info)); // no layer
    EXPECT_FALSE(decoder.GetDecodeInfo(std::vector<uint8_t>{0xFF, 0xF3, 0xF0, 0xC0, 0}, info)); // bit rate 15
}
