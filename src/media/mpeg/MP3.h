// MP3 files as courses and exports hold them: frames of one size behind an optional ID3v2.3 tag.
// Reads their layout, converts between time and frames, and writes tags and silence.
#pragma once

#include "media/mpeg/MP3Decoder.h"
#include "platform/core/Exceptions.h"

#include <array>

class TStream;

struct EMP3Exception : Exception
{
    using Exception::Exception;
};

// Throws EMP3Exception unless the decoder call, named by `function`, has succeeded.
void CheckMP3Call(bool succeeded, const char* function);

struct TMP3HeaderInfo
{
    std::array<uint8_t, TMP3FrameHeader::Size> Header{};
    int BitRate = 0; // kbit/s
    int SampleRate = 0;
    int Channels = 0;
    int VersionIndex = 0;
    int RateIndex = 0;
    int ID3Size = 0;

    // These are known only after an analysis.
    int AnalysisReadSize = 0;
    int Length = 0; // ms
    int Samples = 0;
    TMP3DecodeInfo DecodeInfo;
    int LeadingFrames = 0; // frames at the start that hold the encoder's delay or its tag, and no sound
    bool VBR = false;
};

// Throws for anything that does not start like MPEG audio.
TMP3HeaderInfo ReadMP3Info(TStream& stream, bool analyse = true);

double MP3FramesForDuration(int versionIndex, int rateIndex, int added, double ms);
double MP3FrameStartMs(int frame, int versionIndex, int rateIndex, int added);

enum class XingHeader
{
    None,
    Info,
    Xing,
};

XingHeader DetectXingHeader(std::span<const uint8_t> frame, const TMP3DecodeInfo& info);
bool IsFrameSync(std::span<const uint8_t> bytes);
bool IsID3Tag(std::span<const uint8_t> bytes);
// The size of the whole tag from its ten header bytes; -1 for any version but 2.3.0.
int GetID3TagSize(std::span<const uint8_t> bytes);

void WriteID3Tag(TStream& stream, const QString& title, const QString& artist, const QString& album);
// Whole frames of MPEG-2 layer III, 64 kbit/s, 22050 Hz, mono.
void WriteMP3Silence(TStream& stream, int ms);
