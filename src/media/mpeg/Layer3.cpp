#include "media/mpeg/Layer3.h"

#include "media/mpeg/Huffman.h"

#include <algorithm>

namespace {

void ReadSpectrum(const TMP3FrameHeader& header, TSideInfo& side, int granule, int channel, TBitReader& bits,
                  TSpectrum& spectrum)
{
    const TGranule& current = side.Granules[granule][channel];
    const size_t end = bits.Position() + current.PartLength;
    ReadScaleFactors(header, side, granule, channel, bits);
    std::array<int, GranuleLines> quantised;
    const int count = current.PartLength > 0 ? ReadQuantisedLines(current, bits, end, quantised) : 0;
    bits.SetPosition(end);
    Requantise(current, std::span(quantised).first(count), spectrum);
}

} // namespace

void TLayer3Decoder::Decode(const TMP3FrameHeader& header, std::span<const uint8_t> body,
                            std::array<TSynthesisFilter, 2>& filters, int16_t* output)
{
    TSideInfo side = ReadSideInfo(header, body);
    const auto mainData = body.subspan(std::min<size_t>(header.SideInfoSize(), body.size()));
    if (std::ssize(reservoir_) > LargestBitReservoir)
        reservoir_.erase(reservoir_.begin(), reservoir_.end() - LargestBitReservoir);
    const auto start = std::ssize(reservoir_) - side.MainDataBegin;
    reservoir_.insert(reservoir_.end(), mainData.begin(), mainData.end());
    if (start < 0)
        return;

    TBitReader bits{std::span(reservoir_).subspan(start)};
    const int channels = header.Channels();
    std::array<TSpectrum, 2> spectra;
    TSubbandBlock block{};
    for (int granule = 0; granule < header.SamplesPerFrame() / GranuleLines; ++granule) {
        for (int channel = 0; channel < channels; ++channel)
            ReadSpectrum(header, side, granule, channel, bits, spectra[channel]);
        if (header.Mode == MpegMode::JointStereo)
            UndoJointStereo(header, side.Granules[granule][1], spectra[0], spectra[1]);
        for (int channel = 0; channel < channels; ++channel) {
            hybridFilters_[channel].Run(side.Granules[granule][channel], spectra[channel], block);
            filters[channel].Run(block, LinesPerSubband, output + granule * GranuleLines * channels + channel,
                                 channels);
        }
    }
}
