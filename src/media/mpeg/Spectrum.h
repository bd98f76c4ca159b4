// The spectral lines of a layer III granule: from quantised values to those of the left and right channel.
#pragma once

#include "media/mpeg/Granule.h"

struct TSpectrum
{
    std::array<float, GranuleLines> Lines;
    int Count; // the lines from here on are zero
};

void Requantise(const TGranule& granule, std::span<const int> quantised, TSpectrum& spectrum);

// `granule` is that of the right channel, whose scale factors are the intensity positions.
void UndoJointStereo(const TMP3FrameHeader& header, const TGranule& granule, TSpectrum& left, TSpectrum& right);
