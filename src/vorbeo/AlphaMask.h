// Decodes the alpha-mask stream, which holds one 8-bit mask for each video frame (see docs/formats/video.md).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class AlphaMaskStream
{
public:
    // Nothing unless the packet is the header of such a stream.
    static std::optional<AlphaMaskStream> ReadAlphaHeader(std::span<const uint8_t> packet);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Cells that a damaged packet does not cover keep their values.
    void DecodeAlphaPacket(std::span<const uint8_t> packet);
    // Bottom row first. Empty before the first packet.
    std::span<const uint8_t> Mask() const { return mask_; }

private:
    size_t CellMapSize() const;
    size_t Inflate(std::span<const uint8_t> packet);
    std::span<const uint8_t> Unpack(std::span<const uint8_t> packed);
    void FillCells(std::span<const uint8_t> cellMap, std::span<const uint8_t> values);

    int width_ = 0;
    int height_ = 0;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    int bitsPerValue_ = 0;
    bool hasFlagByte_ = false;
    std::vector<uint8_t> inflated_;
    std::vector<uint8_t> values_;
    std::vector<uint8_t> mask_;
};
