#include "base/stores/ChunkStore.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
try {
    InflateStream({reinterpret_cast<const char*>(data), size});
    return 0;
} catch (const EChunkStore&) {
    return 0;
}
