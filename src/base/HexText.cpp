#include "base/HexText.h"

#include <QByteArray>

#include <charconv>

std::string BytesToHex(std::string_view bytes)
{
    return QByteArrayView(bytes).toByteArray().toHex().toUpper().toStdString();
}

std::string HexToBytes(std::string_view digits)
{
    std::string bytes;
    for (; digits.size() >= 2; digits.remove_prefix(2)) {
        unsigned char byte = 0;
        const std::string_view pair = digits.substr(0, 2);
        const char* end = pair.data() + pair.size();
        if (std::from_chars(pair.data(), pair.data() + pair.size(), byte, 16).ptr != end)
            break;
        bytes += char(byte);
    }
    return bytes;
}
