#include "Sounds.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int SampleRate = 22050;
constexpr int BytesPerSample = 2;
constexpr double Loudness = 0.45;
constexpr double AttackSeconds = 0.006;
constexpr double FadeSeconds = 0.06;

double Bell(double frequency, double seconds, double ringSeconds)
{
    const double phase = 2 * std::numbers::pi * frequency * seconds;
    const double decay = std::exp(-seconds / ringSeconds);
    const double overtones = 0.3 * decay * std::sin(2 * phase) + 0.1 * decay * decay * std::sin(4 * phase);
    return std::min(seconds / AttackSeconds, 1.0) * decay * (std::sin(phase) + overtones);
}

std::vector<double> Play(const TAsset& asset)
{
    const double length = asset.Size.width() / 1000.0;
    const double ringSeconds = std::min(length / 4, 0.35);
    std::vector<double> samples(std::size_t(length * SampleRate));
    for (const QString& note : asset.Sources) {
        const double frequency = 440 * std::exp2(note.section('@', 0, 0).toDouble() / 12);
        const std::size_t start = note.section('@', 1).toUInt() * SampleRate / 1000;
        for (std::size_t i = start; i < samples.size(); ++i)
            samples[i] += Bell(frequency, double(i - start) / SampleRate, ringSeconds);
    }
    return samples;
}

QByteArray AsWave(const std::vector<double>& samples)
{
    constexpr std::int16_t pcm = 1, mono = 1;
    const auto dataSize = std::int32_t(samples.size() * BytesPerSample);
    TMemoryStream file;
    file.WriteBytes("RIFF");
    file.WriteValue<std::int32_t>(36 + dataSize);
    file.WriteBytes("WAVEfmt ");
    file.WriteValue<std::int32_t>(16);
    file.WriteValue(pcm);
    file.WriteValue(mono);
    file.WriteValue<std::int32_t>(SampleRate);
    file.WriteValue<std::int32_t>(SampleRate * BytesPerSample);
    file.WriteValue<std::int16_t>(BytesPerSample);
    file.WriteValue<std::int16_t>(BytesPerSample * 8);
    file.WriteBytes("data");
    file.WriteValue(dataSize);

    const double peak = std::abs(std::ranges::max(samples, {}, [](double sample) { return std::abs(sample); }));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double fade = std::min(double(samples.size() - 1 - i) / (FadeSeconds * SampleRate), 1.0);
        file.WriteValue(std::int16_t(samples[i] / peak * fade * Loudness * INT16_MAX));
    }
    return QByteArray::fromStdString(file.Bytes());
}

QByteArray AsMp3(const QByteArray& wave)
{
    QProcess encoder;
    encoder.start(FFMPEG_PROGRAM, {"-v", "error", "-f", "wav", "-i", "-", "-b:a", "64k", "-id3v2_version", "0",
                                   "-write_xing", "0", "-f", "mp3", "-"});
    encoder.write(wave);
    encoder.closeWriteChannel();
    if (!encoder.waitForFinished(-1) || encoder.exitStatus() != QProcess::NormalExit || encoder.exitCode() != 0)
        throw Exception("ffmpeg failed: " + encoder.readAllStandardError());
    return encoder.readAllStandardOutput();
}

} // namespace

QByteArray MakeChime(const TAsset& asset)
{
    if (asset.Sources.isEmpty() || asset.Size.width() <= 0)
        throw Exception("A chime needs notes and a length");
    const QByteArray wave = AsWave(Play(asset));
    return asset.Format() == "MP3" ? AsMp3(wave) : wave;
}
