#include "support/mpeg/MpegFiles.h"

#include "media/mpeg/MP3.h"
#include "platform/core/Streams.h"
#include "support/common/Process.h"

#include <mpg123.h>

#include <cmath>
#include <numbers>

TSamples VariedSound(int ms, int samplesPerSec, int channels)
{
    TSamples samples = Noise(size_t(ms) * samplesPerSec / 1000 * channels);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto frame = double(i / channels);
        const double progress = double(i) / double(samples.size());
        const double sweep = std::sin(std::numbers::pi / 2 * frame * progress);
        const double tone = std::sin(frame * (i % channels == 1 && progress > 0.5 ? 0.31 : 0.12));
        const double noiseLevel = std::fmod(frame, 5000) < 60 ? 0.6 : 0.1 * std::pow(progress, 4);
        samples[i] = int16_t(6000 * (sweep + tone) + samples[i] * noiseLevel);
    }
    return samples;
}

std::string EncodeMpeg(const QString& command, const TSamples& samples, int samplesPerSec, int channels)
{
    const TTempFolder folder;
    RunTool(command.split(' ') << "--quiet" << folder.Write("in.wav", WavFile(samples, samplesPerSec, channels))
                               << folder.Path("out"));
    return TFileStream(folder.Path("out")).ReadToEnd();
}

TSamples DecodeMpeg(const std::string& file)
{
    std::span rest(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    TMP3Decoder decoder;
    CheckMP3Call(decoder.DecodeStart(rest), "DecodeStart");
    TSamples samples;
    for (TMP3DecodeInfo info; decoder.GetDecodeInfo(rest, info) && std::ssize(rest) >= info.Header.FrameSize();) {
        const size_t count = info.OutputSize / sizeof(int16_t);
        samples.resize(samples.size() + count);
        CheckMP3Call(decoder.DecodeFrame(rest, std::span(samples).last(count)), "DecodeFrame");
        rest = rest.subspan(info.Header.FrameSize());
    }
    return samples;
}

TSamples DecodeWithMpg123(const std::string& file)
{
    const std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle(mpg123_new(nullptr, nullptr), mpg123_delete);
    mpg123_param(handle.get(), MPG123_FLAGS, MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 0);
    mpg123_open_feed(handle.get());
    mpg123_feed(handle.get(), reinterpret_cast<const unsigned char*>(file.data()), file.size());
    TSamples samples;
    for (int result = MPG123_OK; result == MPG123_OK || result == MPG123_NEW_FORMAT;) {
        int16_t block[8192];
        size_t bytes = 0;
        result = mpg123_read(handle.get(), block, sizeof block, &bytes);
        samples.insert(samples.end(), block, block + bytes / sizeof(int16_t));
    }
    return samples;
}
