#include "base/stores/WideIniFiles.h"

#include <cstdint>
#include <cstdlib>

// Whatever the file held, and whatever is then written as one value, saving and loading adds no line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString text = QString::fromUtf8(bytes.data(), std::ssize(bytes));
    TFixedMemIniFile ini;
    ini.LoadFromBytes(bytes);
    ini.WriteString(text, text, text);

    TFixedMemIniFile again;
    again.LoadFromBytes(ini.SaveToBytes());
    if (again.GetStrings().size() != ini.GetStrings().size() ||
        again.ReadSections().size() != ini.ReadSections().size())
        std::abort();
    return 0;
}
