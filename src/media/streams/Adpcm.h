// The MS ADPCM decoder. Every block starts afresh, so any one can be decoded alone.
#pragma once

#include "media/streams/WavFile.h"

#include <QString>

#include <vector>

// The sample frames of a whole block. Throws for a format that cannot be decoded; `fileName` is for the messages.
int ADPCMFramesPerBlock(const TWAVFormatBlock& format, const QString& fileName);

// Interleaved samples. A block that is cut short yields fewer, and none without its whole header.
std::vector<int16_t> ADPCMDecodeBlock(const TWAVFormatBlock& format, std::string_view block, const QString& fileName);
