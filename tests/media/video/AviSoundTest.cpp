#include "media/video/avi/AviDecoders.h"
#include "platform/core/Streams.h"
#include "support/common/Process.h"
#include "support/mpeg/MpegFiles.h"
#include "support/video/Clips.h"

#include <gtest/gtest.h>

namespace {

struct TDecodedSound
{
    int Channels = 0;
    int SampleRate = 0;
    TSamples Samples;
};

// The sound chunks go to the decoder in pieces of another size, as other writers cut them.
TDecodedSound DecodeSound(const std::string& clip)
{
    constexpr std::size_t Piece = 777;
    TViewStream stream(clip);
    TAviFile file(stream);
    const auto decoder = TAviAudioDecoder::Create(file);
    std::string sound;
    while (const auto chunk = file.NextChunk())
        if (chunk->Kind == AviChunkKind::Sound)
            sound += chunk->Bytes;

    TDecodedSound decoded{decoder->Channels(), decoder->SampleRate(), {}};
    const auto append = [&](const TSamples& samples) {
        decoded.Samples.insert(decoded.Samples.end(), samples.begin(), samples.end());
    };
    for (std::size_t at = 0; at < sound.size(); at += Piece)
        append(decoder->Decode(std::string_view(sound).substr(at, Piece)));
    append(decoder->Flush());
    return decoded;
}

std::string ToneClip(const QString& options)
{
    return AviClip({.Picture = "color=red:s=16x16:r=15", .Options = options});
}

// No encoder at hand writes layer I, so random frames are put into the file as they stand.
std::string Layer1Clip(MpegVersion version, MpegMode mode)
{
    std::mt19937 random(1);
    std::string frames;
    for (int count = 0; count < 40; ++count)
        frames += Layer1Frame(version, mode, random);
    const TTempFolder folder;
    RunTool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=red:s=16x16:r=15:d=0.3", "-c:a", "mp2", "-f", "mp3",
             "-i", folder.Write("sound", frames), "-c:v", "mjpeg", "-c:a", "copy", folder.Path("clip.avi")});
    return TFileStream(folder.Path("clip.avi")).ReadToEnd();
}

} // namespace

TEST(AviSound, DecodesMpegAudioWholeAtItsRateAndChannels)
{
    constexpr std::size_t Whole = 0;
    const struct
    {
        const char* name;
        std::string clip;
        int rate;
        int channels;
        std::size_t leftOut; // samples
    } cases[] = {
        {"layer II", ToneClip("-c:a mp2"), 22050, 1, Whole},
        {"layer II, stereo", ToneClip("-c:a mp2 -ar 44100 -ac 2"), 44100, 2, Whole},
        {"layer II, other encoder", ToneClip("-c:a libtwolame -ar 32000"), 32000, 1, Whole},
        {"layer I", Layer1Clip(MpegVersion::Mpeg1, MpegMode::Stereo), 44100, 2, Whole},
        {"layer I, half rate", Layer1Clip(MpegVersion::Mpeg2, MpegMode::Mono), 22050, 1, Whole},
        // MP3 leaves out two frames, which hold the encoder's delay.
        {"layer III", ToneClip("-c:a libmp3lame"), 22050, 1, 2 * 576},
        {"layer III, stereo", ToneClip("-c:a libmp3lame -ar 44100 -ac 2"), 44100, 2, 2 * 1152 * 2},
    };
    for (const auto& [name, clip, rate, channels, leftOut] : cases) {
        SCOPED_TRACE(name);
        const TDecodedSound decoded = DecodeSound(clip);
        EXPECT_EQ(decoded.SampleRate, rate);
        EXPECT_EQ(decoded.Channels, channels);
        const TSamples reference = SamplesOf(ReferenceSound(clip));
        ASSERT_EQ(decoded.Samples.size() + leftOut, reference.size());
        int worst = 0;
        for (std::size_t i = 0; i < decoded.Samples.size(); ++i)
            worst = std::max(worst, std::abs(decoded.Samples[i] - reference[i + leftOut]));
        EXPECT_LE(worst, 1);
    }
}
