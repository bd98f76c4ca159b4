#include "vorbeo/AlphaMask.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace {

#pragma pack(push, 1)
struct TAlphaHeader
{
    char Magic[8];
    uint16_t Reserved1;
    uint16_t Width;
    uint16_t Height;
    uint16_t Reserved2;
    uint16_t Mode;
    uint8_t CellWidth;
    uint8_t CellHeight;
    uint8_t BitsPerValue;
};
#pragma pack(pop)

constexpr int ModeWithFlagByte = 1;
constexpr int CellsPerByte = 4;

enum class CellCode
{
    Transparent,
    Partial,
    Unchanged,
    Opaque
};

bool Divides(int cell, int whole)
{
    return cell > 0 && whole > 0 && whole % cell == 0;
}

} // namespace

std::optional<AlphaMaskStream> AlphaMaskStream::ReadAlphaHeader(std::span<const uint8_t> packet)
{
    TAlphaHeader header;
    if (packet.size() < sizeof header)
        return std::nullopt;
    std::memcpy(&header, packet.data(), sizeof header);
    if (std::string_view(header.Magic, sizeof header.Magic) != "bfAMCzip" || !Divides(header.CellWidth, header.Width) ||
        !Divides(header.CellHeight, header.Height) || !std::has_single_bit(header.BitsPerValue) ||
        header.BitsPerValue > 8)
        return std::nullopt;

    AlphaMaskStream stream;
    stream.width_ = header.Width;
    stream.height_ = header.Height;
    stream.cellWidth_ = header.CellWidth;
    stream.cellHeight_ = header.CellHeight;
    stream.bitsPerValue_ = header.BitsPerValue;
    stream.hasFlagByte_ = header.Mode == ModeWithFlagByte;
    return stream;
}

size_t AlphaMaskStream::CellMapSize() const
{
    return (size_t(width_ / cellWidth_) * size_t(height_ / cellHeight_) + CellsPerByte - 1) / CellsPerByte;
}

// Every packet is decoded, also those of skipped frames, so the flag that marks key packets is not needed.
void AlphaMaskStream::DecodeAlphaPacket(std::span<const uint8_t> packet)
{
    mask_.resize(size_t(width_) * size_t(height_));
    inflated_.resize(CellMapSize() + mask_.size());
    if (hasFlagByte_ && !packet.empty())
        packet = packet.subspan(1);

    const size_t size = Inflate(packet);
    if (size < CellMapSize())
        return;
    const std::span<const uint8_t> data(inflated_.data(), size);
    FillCells(data.first(CellMapSize()), Unpack(data.subspan(CellMapSize())));
}

// What a cut or damaged stream gives before its fault is used, so the cells that it covers are shown.
size_t AlphaMaskStream::Inflate(std::span<const uint8_t> packet)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return 0;
    stream.next_in = const_cast<Bytef*>(packet.data());
    stream.avail_in = uInt(packet.size());
    stream.next_out = inflated_.data();
    stream.avail_out = uInt(inflated_.size());
    inflate(&stream, Z_FINISH);
    const size_t size = stream.total_out;
    inflateEnd(&stream);
    return size;
}

std::span<const uint8_t> AlphaMaskStream::Unpack(std::span<const uint8_t> packed)
{
    if (bitsPerValue_ == 8)
        return packed;
    const int largest = (1 << bitsPerValue_) - 1;
    const int scale = 255 / largest; // exact for 1, 2 and 4 bits
    values_.resize(std::min(packed.size() * 8 / bitsPerValue_, mask_.size()));
    for (size_t index = 0, bit = 0; index < values_.size(); ++index, bit += bitsPerValue_)
        values_[index] = uint8_t((packed[bit / 8] >> bit % 8 & largest) * scale);
    return values_;
}

void AlphaMaskStream::FillCells(std::span<const uint8_t> cellMap, std::span<const uint8_t> values)
{
    const size_t cellSize = size_t(cellWidth_) * cellHeight_;
    size_t cell = 0;
    for (int top = 0; top < height_; top += cellHeight_) {
        for (int left = 0; left < width_; left += cellWidth_, ++cell) {
            const auto code = CellCode(cellMap[cell / CellsPerByte] >> 2 * (cell % CellsPerByte) & 3);
            if (code == CellCode::Unchanged || (code == CellCode::Partial && values.size() < cellSize))
                continue;
            for (int row = top; row < top + cellHeight_; ++row) {
                uint8_t* target = &mask_[size_t(row) * width_ + left];
                if (code == CellCode::Partial) {
                    std::copy_n(values.begin(), cellWidth_, target);
                    values = values.subspan(cellWidth_);
                } else {
                    std::fill_n(target, cellWidth_, code == CellCode::Opaque ? 255 : 0);
                }
            }
        }
    }
}
