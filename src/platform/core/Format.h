// Checked formatting, safe for format strings that come from a course.
// A specifier is "%" [index ":"] ["-"] [width] ["." precision] and one of d u x e f g n s, in either case. Precision
// is the least number of digits for integers; "%f" has two decimals; hexadecimal digits are capitals.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

class TFormatArgument
{
public:
    enum class Kind
    {
        Integer,
        Real,
        Text
    };

    template <class T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>) && (!std::is_same_v<T, char>)TFormatArgument(T value)
        : Type(Kind::Integer),
    Integer(std::int64_t(value)), IsWide(sizeof(T) > 4)
    {}
    TFormatArgument(double value) : Type(Kind::Real), Real(value) {}
    TFormatArgument(QString text) : Text(std::move(text)) {}
    TFormatArgument(QStringView text) : Text(text.toString()) {}
    TFormatArgument(QChar c) : Text(c) {}
    // A literal of the source, so UTF-8.
    TFormatArgument(const char* literal) : Text(literal) {}
    // 8-bit text, so code page 1252.
    TFormatArgument(std::string_view text);
    TFormatArgument(const std::string& text) : TFormatArgument(std::string_view(text)) {}
    TFormatArgument(char c) : TFormatArgument(std::string_view(&c, 1)) {}

    Kind Type = Kind::Text;
    std::int64_t Integer = 0;
    bool IsWide = false;
    double Real = 0;
    QString Text;
};

// Throws EConvertError for a bad specifier, a missing argument or one of the wrong kind.
QString FormatList(const QString& format, std::span<const TFormatArgument> arguments);

template <class... Arguments>
QString Format(const QString& format, const Arguments&... arguments)
{
    const std::array<TFormatArgument, sizeof...(Arguments)> list{TFormatArgument(arguments)...};
    return FormatList(format, list);
}
