// Test sounds: making them, wrapping them as files, and measuring what was heard.
#pragma once

#include "platform/audio/Wave.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

using TSamples = std::vector<int16_t>;

// Neither has a sample of 0, so WithoutSilence leaves them whole.
TSamples Tone(double hertz, int ms, int samplesPerSec = 22050, int amplitude = 12000);
TSamples Noise(size_t count, unsigned seed = 1);

std::span<const uint8_t> BytesOf(const TSamples& samples);
TSamples SamplesOf(std::string_view bytes);
std::string WavFile(const TSamples& samples, int samplesPerSec = 22050, int channels = 1);
// The samples of a 16-bit PCM WAV file: its data chunk, or all that follows the chunk's header when its length is
// unknown. None for a file that is no WAV file.
TSamples SamplesOfWav(std::string_view file);

// Drops the silence around a sound, and the gaps that a busy machine tears into it.
TSamples WithoutSilence(TSamples samples);
// Of one channel that holds one tone.
double Pitch(const TSamples& samples, int samplesPerSec = 22050);
