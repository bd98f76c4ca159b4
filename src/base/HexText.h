// Bytes written as hexadecimal digits, as ini files hold them.
#pragma once

#include <string>
#include <string_view>

// Two capital digits for each byte.
std::string BytesToHex(std::string_view bytes);
// Takes digits of either case, up to the first pair that is none.
std::string HexToBytes(std::string_view digits);
