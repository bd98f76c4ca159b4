#include "platform/core/Variant.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <utility>

namespace {

using Kind = TVariant::Kind;

[[noreturn]] void Refuse(Kind from, Kind to)
{
    const char* const names[] = {"Empty", "Boolean", "Integer", "Double", "String", "Array Byte"};
    throw EVariantError(
        Format("Could not convert variant of type (%s) into type (%s)", names[int(from)], names[int(to)]));
}

// What a text means as a number or a Boolean.
TVariant Interpret(const QString& text, Kind wanted)
{
    if (const auto integer = TryStrToInt64(text))
        return *integer;
    if (const auto real = TryStrToFloat(text))
        return *real;
    if (SameText(text, "True") || SameText(text, "False"))
        return SameText(text, "True");
    Refuse(Kind::Text, wanted);
}

} // namespace

TVariant TVariant::FromBytes(std::string bytes)
{
    TVariant variant;
    variant.value_ = std::move(bytes);
    return variant;
}

bool TVariant::AsBoolean() const
{
    if (Type() == Kind::Bytes)
        Refuse(Type(), Kind::Boolean);
    return (Type() == Kind::Text ? Interpret(AsString(), Kind::Boolean).AsReal() : AsReal()) != 0;
}

int TVariant::AsInteger() const
{
    const std::int64_t value = AsInt64();
    // Colours and masks fill all 32 bits.
    if (!std::in_range<std::int32_t>(value) && !std::in_range<std::uint32_t>(value))
        throw EVariantError("Overflow while converting variant into type (Integer)");
    return int(value);
}

std::int64_t TVariant::AsInt64() const
{
    switch (Type()) {
    case Kind::Empty:
        return 0;
    case Kind::Boolean:
        return std::get<bool>(value_) ? -1 : 0;
    case Kind::Integer:
        return std::get<std::int64_t>(value_);
    case Kind::Real:
        return Round64(std::get<double>(value_));
    case Kind::Text:
        return Interpret(AsString(), Kind::Integer).AsInt64();
    default:
        Refuse(Type(), Kind::Integer);
    }
}

double TVariant::AsReal() const
{
    switch (Type()) {
    case Kind::Real:
        return std::get<double>(value_);
    case Kind::Text:
        return Interpret(AsString(), Kind::Real).AsReal();
    case Kind::Bytes:
        Refuse(Type(), Kind::Real);
    default:
        return double(AsInt64());
    }
}

QString TVariant::AsString() const
{
    switch (Type()) {
    case Kind::Empty:
        return {};
    case Kind::Boolean:
        return std::get<bool>(value_) ? "True" : "False";
    case Kind::Integer:
        return QString::number(AsInt64());
    case Kind::Real:
        return FloatToStr(AsReal());
    case Kind::Text:
        return std::get<QString>(value_);
    default:
        Refuse(Type(), Kind::Text);
    }
}

std::string TVariant::AsBytes() const
{
    if (IsEmpty())
        return {};
    if (Type() != Kind::Bytes)
        Refuse(Type(), Kind::Bytes);
    return std::get<std::string>(value_);
}
