// Reads a sound file in the ways in which the players do.
#pragma once

#include "media/streams/WavStrm.h"
#include "platform/core/Exceptions.h"

inline void ReadSound(const uint8_t* data, size_t size)
{
    const auto open = [&](TBasicWAVStream& stream) {
        stream.SetExternalStream(std::make_unique<TMemoryStream>(std::string(data, data + size)));
    };
    try {
        TBufferedWAVStream pieces;
        open(pieces);
        pieces.SetPosition(pieces.Length() / 2);
        char buffer[1000];
        pieces.Read(buffer, sizeof buffer);
        pieces.SetChannels(size % 2 + 1);
        pieces.SetBitsPerSample(size % 3 ? 16 : 8);
        pieces.SetStartPos(1);
        pieces.Read(buffer, sizeof buffer);

        TWAVStream whole;
        open(whole);
        whole.GetDataSize();
    } catch (const Exception&) {
    }
}
