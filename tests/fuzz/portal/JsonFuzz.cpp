#include "frame/portal/JsonList.h"

#include <cstdint>

// A reply of the portal parses, or fails with the parser's own error, and every pair it gives can be read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
try {
    TJsonList list;
    list.Parse(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (int index = 0; index < list.Count(); ++index)
        list.GetValueAt(index);
    return 0;
} catch (const ETokenizerException&) {
    return 0;
}
