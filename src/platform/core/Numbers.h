// Rounding, and conversion between numbers and text. The decimal separator is always ".".
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

// Halves go to the even neighbour. Values beyond the result type saturate.
int Round(double value);
std::int64_t Round64(double value);
// a * b / divisor, halves away from zero; -1 for a divisor of 0 and on overflow.
int MulDiv(int a, int b, int divisor);

// Leading blanks, a sign, then decimal digits or hexadecimal ones behind "$", and nothing else.
// Hexadecimal numbers may fill all bits: "$FFFFFFFF" is -1. The std::string forms are named Ansi....
std::optional<int> TryStrToInt(const QString& text);
std::optional<int> AnsiTryStrToInt(std::string_view text);
std::optional<std::int64_t> TryStrToInt64(const QString& text);
int StrToIntDef(const QString& text, int fallback);
int StrToInt(const QString& text); // throws EConvertError

std::optional<double> TryStrToFloat(const QString& text);
double StrToFloat(const QString& text); // throws EConvertError
// The shortest form with at most 15 significant digits.
QString FloatToStr(double value, int digits = 15);
