#include "coursedata/tables/ADBField.h"

#include "platform/core/Format.h"
#include "platform/core/Text.h"

TAField::TAField(TFieldDescriptor descriptor, std::span<char> record)
    : descriptor_(std::move(descriptor)), data_(record.subspan(descriptor_.Offset, descriptor_.Size))
{}

void TAField::FailConversion(const char* target) const
{
    throw ETableError(Format("TAField: Cannot convert %s to %s!", FieldName(), target));
}

bool TAField::GetAsBoolean() const
{
    FailConversion("Boolean");
}

TDateTime TAField::GetAsDateTime() const
{
    FailConversion("DateTime");
}

double TAField::GetAsFloat() const
{
    FailConversion("Float");
}

int TAField::GetAsInteger() const
{
    FailConversion("Integer");
}

std::string TAField::GetAsString() const
{
    FailConversion("String");
}

QString TAField::GetAsWideString() const
{
    return DecodeMarkedText(GetAsString());
}

TMemoryStream& TAField::GetAsBlobStream() const
{
    FailConversion("BlobStream");
}

void TAField::SetAsBoolean(bool)
{
    FailConversion("Boolean");
}

void TAField::SetAsDateTime(TDateTime)
{
    FailConversion("DateTime");
}

void TAField::SetAsFloat(double)
{
    FailConversion("Float");
}

void TAField::SetAsInteger(int)
{
    FailConversion("Double");
}

void TAField::SetAsString(std::string_view)
{
    FailConversion("String");
}

void TAField::SetAsWideString(const QString& value)
{
    SetAsString(EncodeMarkedText(value));
}

void TAField::SetAsBlobStream(TStream*)
{
    FailConversion("BlobStream");
}

std::uint32_t TAField::GetBlobData(std::span<char>, std::span<char>) const
{
    FailConversion("BlobData");
}

void TAField::SetBlobData(std::string_view, std::uint32_t, std::string_view)
{
    FailConversion("BlobData");
}

void TAField::Assign(TStream&)
{
    throw ETableError("TAField.Assign");
}

void TAField::AssignTo(TStream&) const
{
    throw ETableError("TAField.AssignTo");
}

void TAField::SetData(std::string_view bytes)
{
    bytes.copy(data_.data(), data_.size());
    ResetBlob();
}
