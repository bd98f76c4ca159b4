#include "media/mpeg/MP3.h"
#include "platform/core/Streams.h"
#include "support/mpeg/MpegFiles.h"

#include <gmock/gmock.h>

using namespace std::string_literals;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

std::string Silence(int ms)
{
    TMemoryStream stream;
    WriteMP3Silence(stream, ms);
    return stream.Bytes();
}

TMP3HeaderInfo InfoOf(std::string file)
{
    TMemoryStream stream(std::move(file));
    return ReadMP3Info(stream);
}

} // namespace

TEST(MP3, WritesSilenceInWholeFrames)
{
    EXPECT_EQ(Silence(20), "");
    EXPECT_EQ(Silence(1000).size(), 7904u);
    EXPECT_EQ(DecodeWithMpg123(Silence(1000)), TSamples(38 * 576));
}

TEST(MP3, ReadsTheLayoutBehindItsOwnTag)
{
    TMemoryStream tag;
    WriteID3Tag(tag, "abc", "de", "");
    EXPECT_EQ(tag.Bytes().substr(0, 31), "ID3\3\0\0\0\0\0\x37TIT2\0\0\0\x0B\0\0\1\xFF\xFE"
                                         "a\0b\0c\0\0\0"s);

    const TMP3HeaderInfo info = InfoOf(tag.Bytes() + Silence(2665));

    EXPECT_EQ(info.ID3Size, 65);
    EXPECT_EQ(info.VersionIndex, 1);
    EXPECT_EQ(info.AnalysisReadSize, 417);
    EXPECT_EQ(info.DecodeInfo.MinFrameSize, 208);
    EXPECT_EQ(info.DecodeInfo.OutputSize, 1152);
    EXPECT_EQ(info.Length, 2612);
}

TEST(MP3, CountsALongTagInSevenBitGroups)
{
    TMemoryStream tag;
    WriteID3Tag(tag, QString(60, u'x'), "de", "");
    EXPECT_EQ(tag.Bytes().substr(6, 4), "\0\0\1\x29"s); // 169 bytes of frames
    EXPECT_EQ(InfoOf(tag.Bytes() + Silence(1000)).ID3Size, 179);
}

TEST(MP3, RecognisesEncoderTags)
{
    const TSamples sound = Tone(440, 500, 24000);
    EXPECT_EQ(InfoOf(EncodeMpeg("lame -b 64", sound, 24000, 1)).LeadingFrames, 3);
    const TMP3HeaderInfo variable = InfoOf(EncodeMpeg("lame -V2", sound, 24000, 1));
    EXPECT_TRUE(variable.VBR);
    EXPECT_GT(variable.DecodeInfo.Frames, 20);
}

TEST(MP3, RefusesOtherFiles)
{
    const std::pair<std::string, const char*> cases[] = {
        {"", "does not start with frame sync"},
        {"\xFF\xE3\x80\xC0", "does not start with frame sync"},
        {"ID3\4\0\0\0\0\0\0"s + Silence(1000), "Unknown ID3 tag"},
        {"ID3\3\0\0\x7F\0\0\0"s + Silence(1000), "Function _mp3DecodeStart #1 failed!"},
        {"\xFF\xF3\x8C\xC0", "Function _mp3DecodeStart #1 failed!"},
        {Silence(30), "invalid length"},
    };
    for (const auto& [file, message] : cases)
        EXPECT_THAT([&] { InfoOf(file); }, ThrowsMessage<Exception>(HasSubstr(message)));
}
