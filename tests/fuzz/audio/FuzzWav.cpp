#include "fuzz/audio/ReadSound.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Hardly any mutation would get past the check of the RIFF size.
    std::vector file(data, data + size);
    if (const auto riffSize = int32_t(size) - 8; riffSize >= 0)
        std::memcpy(&file[4], &riffSize, sizeof riffSize);
    ReadSound(file.data(), size);
    return 0;
}
