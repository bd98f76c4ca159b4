#include "base/MD5.h"

#include <QCryptographicHash>

#include <algorithm>

TMD5Digest MD5OfString(std::string_view text)
{
    TMD5Digest digest{};
    if (!text.empty())
        std::ranges::copy(QCryptographicHash::hash(QByteArrayView(text), QCryptographicHash::Md5), digest.begin());
    return digest;
}

std::uint32_t StringHashBits(std::string_view text, int bitCount)
{
    const TMD5Digest digest = MD5OfString(text);
    std::uint32_t bits = 0;
    for (int i = 0; i < std::min(bitCount, int(digest.size())); ++i)
        bits = bits << 1 | (digest[i] & 1);
    return bits;
}
