#include "platform/core/Numbers.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

template <class Integer>
Integer RoundTo(double value)
{
    using Limits = std::numeric_limits<Integer>;
    const double rounded = std::nearbyint(value);
    if (std::isnan(rounded))
        return 0;
    if (rounded >= double(Limits::max()))
        return Limits::max();
    return rounded <= double(Limits::min()) ? Limits::min() : Integer(rounded);
}

bool SkipPrefix(std::string_view& text, std::string_view prefix)
{
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

template <class Integer>
std::optional<Integer> ParseInteger(std::string_view text)
{
    using Unsigned = std::make_unsigned_t<Integer>;
    while (SkipPrefix(text, " ")) {
    }
    const bool negative = !SkipPrefix(text, "+") && SkipPrefix(text, "-");
    const bool hex = SkipPrefix(text, "$");

    Unsigned magnitude = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, hex ? 16 : 10);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    if (!hex && magnitude > Unsigned(std::numeric_limits<Integer>::max()) + negative)
        return std::nullopt;
    return Integer(negative ? 0 - magnitude : magnitude);
}

} // namespace

int Round(double value)
{
    return RoundTo<int>(value);
}

std::int64_t Round64(double value)
{
    return RoundTo<std::int64_t>(value);
}

int MulDiv(int a, int b, int divisor)
{
    if (divisor == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    const std::int64_t size = std::abs(std::int64_t(divisor));
    const std::int64_t magnitude = (std::abs(product) + size / 2) / size;
    const std::int64_t result = (product < 0) != (divisor < 0) ? -magnitude : magnitude;
    return std::in_range<int>(result) ? int(result) : -1;
}

std::optional<int> TryStrToInt(const QString& text)
{
    return ParseInteger<int>(WideToAnsi(text));
}

std::optional<int> AnsiTryStrToInt(std::string_view text)
{
    return ParseInteger<int>(text);
}

std::optional<std::int64_t> TryStrToInt64(const QString& text)
{
    return ParseInteger<std::int64_t>(WideToAnsi(text));
}

int StrToIntDef(const QString& text, int fallback)
{
    return TryStrToInt(text).value_or(fallback);
}

int StrToInt(const QString& text)
{
    if (const auto value = TryStrToInt(text))
        return *value;
    throw EConvertError("'" + text + "' is not a valid integer value");
}

std::optional<double> TryStrToFloat(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

double StrToFloat(const QString& text)
{
    if (const auto value = TryStrToFloat(text))
        return *value;
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

QString FloatToStr(double value, int digits)
{
    QString text = QString::number(value, 'G', digits);
    return text.replace("E+0", "E").replace("E+", "E").replace("E-0", "E-");
}
