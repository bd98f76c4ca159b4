#include "base/HexText.h"

#include <QByteArray>

#include <charconv>

std::string BytesToHex(std::string_view bytes)
{
    return QByteArray::fromRawData(bytes.data(), std::ssize(bytes)).toHex().toUpper().toStdString();
}

std::string HexToBytes(std::string_view digits)
{
    std::string bytes;
    for (; digits.size() >= 2; digits.remove_prefix(2)) {
        unsigned char byte = 0;
        const char* end = digits.data() + 2;
        if (std::from_chars(digits.data(), end, byte, 16).ptr != end)
            break;
        bytes += char(byte);
    }
    return bytes;
}
