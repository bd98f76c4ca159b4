#include "support/mpeg/MpegFiles.h"

#include "media/mpeg/MP3.h"
#include "platform/core/Streams.h"
#include "support/common/Process.h"

#include <mpg123.h>

#include <algorithm>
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

TFrameWriter::TFrameWriter(MpegVersion version, int layer, MpegMode mode, int modeExtension)
{
    Put(0x7FF, 11);
    Put(version == MpegVersion::Mpeg1 ? 3 : version == MpegVersion::Mpeg2 ? 2 : 0, 2);
    Put(4 - layer, 2);
    Put(1, 1);
    Put(TMP3FrameHeader::HighestBitRateIndex, 4);
    Put(0, 4);
    Put(int(mode), 2);
    Put(modeExtension, 2);
    Put(0, 4);
    Header.Parse(bytes_);
    bytes_.resize(Header.FrameSize());
}

void TFrameWriter::Put(unsigned value, int bits)
{
    for (; bits-- > 0; ++position_) {
        bytes_.resize(std::max(bytes_.size(), position_ / 8 + 1));
        bytes_[position_ / 8] |= (value >> bits & 1) << (7 - position_ % 8);
    }
}

std::string TFrameWriter::Finish(std::mt19937& random)
{
    while (position_ < 8 * bytes_.size())
        Put(random(), 1);
    return {bytes_.begin(), bytes_.end()};
}

std::string Layer1Frame(MpegVersion version, MpegMode mode, std::mt19937& random)
{
    const int extension = int(random() % 4);
    TFrameWriter frame(version, 1, mode, extension);
    int scaleFactors = 0;
    for (int band = 0; band < 32; ++band) {
        const bool shared = mode == MpegMode::JointStereo && band >= 4 * (extension + 1);
        for (int channel = 0; channel < (shared ? 1 : frame.Header.Channels()); ++channel) {
            const unsigned allocation = random() % (band < 2 ? 15 : 3);
            frame.Put(allocation, 4);
            scaleFactors += allocation == 0 ? 0 : shared ? 2 : 1;
        }
    }
    while (scaleFactors-- > 0)
        frame.Put(12 + random() % 50, 6);
    return frame.Finish(random);
}
