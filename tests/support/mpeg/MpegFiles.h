// MPEG audio for tests and benchmarks: made by real encoders, and decoded whole by us or by libmpg123.
#pragma once

#include "media/mpeg/FrameHeader.h"
#include "support/sound/Signals.h"

#include <QString>

#include <random>

// Tones, sweeps, noise and clicks, which make an encoder use all its block types and code tables.
TSamples VariedSound(int ms, int samplesPerSec, int channels);

// `command` is lame or twolame with its options.
std::string EncodeMpeg(const QString& command, const TSamples& samples, int samplesPerSec, int channels);

TSamples DecodeMpeg(const std::string& file);
TSamples DecodeWithMpg123(const std::string& file);

// Frames that no encoder at hand makes are written field by field.
class TFrameWriter
{
public:
    TFrameWriter(MpegVersion version, int layer, MpegMode mode, int modeExtension);

    void Put(unsigned value, int bits);
    // The rest of the frame is random.
    std::string Finish(std::mt19937& random);

    TMP3FrameHeader Header;

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

// A layer I frame at the highest bit rate, with random allocations, scale factors and samples.
std::string Layer1Frame(MpegVersion version, MpegMode mode, std::mt19937& random);
