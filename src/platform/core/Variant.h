// A value of a setting or a store: nothing, a Boolean, a number, a text or bytes.
// Empty is not the same as "". A conversion that makes no sense throws EVariantError.
#pragma once

#include <QString>

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>

class TVariant
{
public:
    enum class Kind
    {
        Empty,
        Boolean,
        Integer,
        Real,
        Text,
        Bytes
    };

    TVariant() = default;
    TVariant(bool value) : value_(value) {}
    template <std::integral T>
    TVariant(T value) : value_(std::int64_t(value))
    {}
    TVariant(double value) : value_(value) {}
    TVariant(QString value) : value_(std::move(value)) {}
    TVariant(const char* literal) : value_(QString(literal)) {}
    static TVariant FromBytes(std::string bytes);

    Kind Type() const { return Kind(value_.index()); }
    bool IsEmpty() const { return Type() == Kind::Empty; }

    // Empty converts to false, 0 and "". True is -1 and "True". Reals round halves to even.
    bool AsBoolean() const;
    int AsInteger() const;
    std::int64_t AsInt64() const;
    double AsReal() const;
    QString AsString() const;
    std::string AsBytes() const;

    // Equal in kind and value.
    bool operator==(const TVariant&) const = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, QString, std::string> value_;
};
