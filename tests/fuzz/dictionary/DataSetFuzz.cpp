#include "coursedata/dictionary/DataSet.h"

#include <zlib.h>

#include <cstdlib>

// The input is a file's body. It gets a right checksum, or nothing would reach the parser.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto checksum = std::uint32_t(crc32_z(0, data, size));
    std::string file("BFDS\1\0\0\0", 8);
    file.append(reinterpret_cast<const char*>(&checksum), sizeof checksum).append(data, data + size);
    TDataSet set;
    try {
        set = TDataSet::FromBytes(file);
    } catch (const EDataSetError&) {
        return 0;
    }
    if (TDataSet::FromBytes(set.ToBytes()).RowCount() != set.RowCount())
        std::abort();
    return 0;
}
