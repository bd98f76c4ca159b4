#include "support/sound/Signals.h"

#include "platform/core/Streams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

TSamples Tone(double hertz, int ms, int samplesPerSec, int amplitude)
{
    TSamples samples(int64_t(ms) * samplesPerSec / 1000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(int(amplitude * std::sin(2 * std::numbers::pi * hertz * double(i) / samplesPerSec)) | 1);
    return samples;
}

TSamples Noise(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    TSamples samples(count);
    std::ranges::generate(samples, [&] { return int16_t(random() | 1); });
    return samples;
}

std::span<const uint8_t> BytesOf(const TSamples& samples)
{
    return {reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * sizeof(int16_t)};
}

TSamples SamplesOf(std::string_view bytes)
{
    TSamples samples(bytes.size() / sizeof(int16_t));
    std::copy_n(bytes.data(), samples.size() * sizeof(int16_t), reinterpret_cast<char*>(samples.data()));
    return samples;
}

std::string WavFile(const TSamples& samples, int samplesPerSec, int channels)
{
    const TWaveFormat format{channels, samplesPerSec, 16};
    const auto data = BytesOf(samples);
    TMemoryStream file;
    file.WriteBytes("RIFF");
    file.WriteValue(uint32_t(36 + data.size()));
    file.WriteBytes("WAVEfmt ");
    file.WriteValue(uint32_t(16));
    file.WriteValue(uint16_t(1));
    file.WriteValue(uint16_t(channels));
    file.WriteValue(uint32_t(samplesPerSec));
    file.WriteValue(uint32_t(format.AvgBytesPerSec()));
    file.WriteValue(uint16_t(format.BlockAlign()));
    file.WriteValue(uint16_t(format.BitsPerSample));
    file.WriteBytes("data");
    file.WriteValue(uint32_t(data.size()));
    return file.Bytes().append(data.begin(), data.end());
}

TSamples SamplesOfWav(std::string_view file)
{
    constexpr size_t RiffHeader = 12;
    constexpr size_t ChunkHeader = 8;
    if (file.size() < RiffHeader || file.substr(0, 4) != "RIFF" || file.substr(8, 4) != "WAVE")
        return {};
    for (size_t at = RiffHeader; at + ChunkHeader <= file.size();) {
        uint32_t length = 0;
        std::memcpy(&length, file.data() + at + 4, sizeof length);
        // A synthesizer that writes as it goes leaves the data chunk's length unknown, as more than the file holds:
        // the file's end is the data's. Other chunks may follow data whose length is known.
        if (file.substr(at, 4) == "data")
            return SamplesOf(file.substr(at + ChunkHeader, length));
        at += ChunkHeader + length + length % 2;
    }
    return {};
}

TSamples WithoutSilence(TSamples samples)
{
    std::erase(samples, 0);
    return samples;
}

double Pitch(const TSamples& samples, int samplesPerSec)
{
    int rises = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        rises += samples[i - 1] < 0 && samples[i] >= 0;
    return samples.empty() ? 0 : double(rises) * samplesPerSec / double(samples.size());
}
