#include "base/stores/RegistryObject.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"

namespace {

QString DescribeText(const QString& text)
{
    constexpr int ShownLength = 120;
    return text.size() <= ShownLength ? Format("'%s'", text)
                                      : Format("'%s...' (%d chars)", text.left(ShownLength), text.size());
}

} // namespace

void IRegistryObject::WriteBinary(const QString& section, const QString& name, const TVariant& value)
{
    if (value.IsEmpty())
        return;
    if (value.Type() != TVariant::Kind::Bytes)
        throw EVariantError("Invalid data");
    WriteStream(section, name, value.AsBytes());
}

TDateTime IRegistryObject::ReadDateTime(const QString& section, const QString& name, TDateTime fallback) const
{
    return ReadFloat(section, name, fallback);
}

void IRegistryObject::WriteDateTime(const QString& section, const QString& name, TDateTime value)
{
    WriteFloat(section, name, value);
}

QString DescribeVariant(const TVariant& value)
{
    switch (value.Type()) {
    case TVariant::Kind::Boolean:
    case TVariant::Kind::Integer:
        return QString::number(value.AsInteger());
    case TVariant::Kind::Real:
        return FloatToStr(value.AsReal());
    case TVariant::Kind::Text:
        return DescribeText(value.AsString());
    case TVariant::Kind::Bytes:
        return "<byte array>";
    case TVariant::Kind::Empty:
        break;
    }
    return "<empty>";
}
