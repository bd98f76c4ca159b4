// MPEG audio for tests and benchmarks: made by real encoders, and decoded whole by us or by libmpg123.
#pragma once

#include "support/sound/Signals.h"

#include <QString>

// Tones, sweeps, noise and clicks, which make an encoder use all its block types and code tables.
TSamples VariedSound(int ms, int samplesPerSec, int channels);

// `command` is lame or twolame with its options.
std::string EncodeMpeg(const QString& command, const TSamples& samples, int samplesPerSec, int channels);

TSamples DecodeMpeg(const std::string& file);
TSamples DecodeWithMpg123(const std::string& file);
