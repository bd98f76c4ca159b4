// Video clips for tests and the sample course. FFmpeg makes them; the alpha-mask stream is written here.
#pragma once

#include <QString>

#include <string>
#include <vector>

struct TClip
{
    // FFmpeg's filter sources. An empty one leaves its stream out.
    QString Picture = "testsrc2=s=160x120:r=25";
    QString Sound = "sine=440:r=22050";
    double Seconds = 1;
    QString Options;
};

// Theora and Vorbis, unless the options say otherwise.
std::string OggClip(const TClip& clip = {});
std::string AviClip(const TClip& clip);
// All frames as FFmpeg decodes them: blue, green, red and 255, top row first.
std::string ReferenceFrames(std::string_view clip);
// Its 16-bit samples likewise.
std::string ReferenceSound(std::string_view clip);

struct TAlphaFormat
{
    int Width = 0;
    int Height = 0;
    int CellSize = 8;
    int BitsPerValue = 8;
};

// The header, then a packet for each mask. A mask has a byte for each pixel, bottom row first.
std::vector<std::string> AlphaPackets(const TAlphaFormat& format, const std::vector<std::string>& masks);
// The Ogg file with one more logical stream.
std::string WithStream(std::string ogg, const std::vector<std::string>& packets);
