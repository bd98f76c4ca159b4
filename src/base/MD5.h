// MD5 digests of 8-bit texts, and the short check values that profiles store in place of a password.
// Stored profiles rely on every oddity here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The 16 bytes of the digest, then zeros.
using TMD5Digest = std::array<std::uint8_t, 64>;

// All zeros for the empty text.
TMD5Digest MD5OfString(std::string_view text);
// The lowest bits of the first bitCount digest bytes, that of the first byte highest. Only 16 of them can be set.
std::uint32_t StringHashBits(std::string_view text, int bitCount);
