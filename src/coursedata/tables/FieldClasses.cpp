#include "coursedata/tables/FieldClasses.h"

#include "coursedata/container/BlockCache.h"
#include "coursedata/container/GranularMemoryStream.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Streams.h"
#include "platform/core/Text.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr std::size_t LongestString = 255;

template <class T>
T Load(std::string_view bytes)
{
    // A field shorter than its type leaves the rest zero.
    T value{};
    std::ranges::copy(bytes.substr(0, sizeof value), reinterpret_cast<char*>(&value));
    return value;
}

// A narrower field takes the low bytes.
template <class T>
void Store(std::span<char> bytes, T value)
{
    std::memcpy(bytes.data(), &value, std::min(bytes.size(), sizeof value));
}

// Dates as text have one form everywhere, so that a course reads the same for every user.
std::string DateTimeToText(TDateTime value)
{
    const QDateTime moment = ToQDateTime(value);
    return WideToAnsi(moment.toString(moment.time() == QTime(0, 0) ? u"yyyy-MM-dd" : u"yyyy-MM-dd HH:mm:ss"));
}

TDateTime TextToDateTime(std::string_view text)
{
    const QDateTime moment = QDateTime::fromString(AnsiToWide(text).trimmed(), Qt::ISODate);
    if (!moment.isValid())
        throw EConvertError(Format("'%s' is not a valid date and time", text));
    return FromQDateTime(moment);
}

class TStringField : public TAField
{
public:
    using TAField::TAField;

    bool GetAsBoolean() const override { return GetAsString().find_first_of("JTYjty") == 0; }
    TDateTime GetAsDateTime() const override { return TextToDateTime(GetAsString()); }
    double GetAsFloat() const override { return StrToFloat(AnsiToWide(GetAsString())); }
    int GetAsInteger() const override { return StrToInt(AnsiToWide(GetAsString())); }
    std::string GetAsString() const override { return std::string(StoredText(*this, GetData())); }

    void SetAsBoolean(bool value) override { SetAsString(value ? "T" : "F"); }
    void SetAsDateTime(TDateTime value) override { Put(DateTimeToText(value), "SetAsDateTime"); }
    void SetAsFloat(double value) override { Put(WideToAnsi(FloatToStr(value)), "SetAsFloat"); }
    void SetAsString(std::string_view value) override { Put(value, "SetAsString"); }

private:
    void Put(std::string_view text, const char* setter)
    {
        if (text.size() >= Data().size() || text.size() > LongestString)
            throw ETableError(Format("TStringField.%s: string truncated for field \"%s\"!", setter, FieldName()));
        SetData(char(text.size()) + std::string(text));
    }
};

class TIntegerField : public TAField
{
public:
    using TAField::TAField;

    double GetAsFloat() const override { return GetAsInteger(); }
    int GetAsInteger() const override { return StoredInteger(DataType(), GetData()); }
    std::string GetAsString() const override { return std::to_string(GetAsInteger()); }
    std::string GetDefaultText() const override { return "0"; }

    void SetAsBoolean(bool value) override { SetAsInteger(value); }
    void SetAsFloat(double value) override { SetAsInteger(Round(value)); }
    void SetAsInteger(int value) override { Store(Data(), value); }
    void SetAsString(std::string_view value) override { SetAsInteger(StrToInt(AnsiToWide(value))); }
};

class TFloatField : public TAField
{
public:
    using TAField::TAField;

    double GetAsFloat() const override { return Load<double>(GetData()); }
    int GetAsInteger() const override { return Round(GetAsFloat()); }
    std::string GetAsString() const override { return WideToAnsi(Format("%g", GetAsFloat())); }
    std::string GetDefaultText() const override { return "0"; }

    void SetAsFloat(double value) override { Store(Data(), value); }
    void SetAsInteger(int value) override { SetAsFloat(value); }
    void SetAsString(std::string_view value) override { SetAsFloat(StrToFloat(AnsiToWide(value))); }
};

class TBooleanField : public TAField
{
public:
    using TAField::TAField;

    bool GetAsBoolean() const override { return GetData().front() != 0; }
    std::string GetAsString() const override { return GetAsBoolean() ? "TRUE" : "FALSE"; }
    std::string GetDefaultText() const override { return "FALSE"; }

    void SetAsBoolean(bool value) override { Store(Data(), value); }
    void SetAsString(std::string_view value) override
    {
        const bool isTrue = AnsiSameText(value, "TRUE");
        if (!isTrue && !AnsiSameText(value, "FALSE"))
            throw ETableError(Format("\"%s\" is not a valid boolean value for field \"%s\"", value, FieldName()));
        SetAsBoolean(isTrue);
    }
};

class TDateTimeField : public TAField
{
public:
    using TAField::TAField;

    TDateTime GetAsDateTime() const override
    {
        if (DataType() == FieldType::DateTime)
            return Load<double>(GetData());
        const double stored = StoredInteger(DataType(), GetData());
        return DataType() == FieldType::Time ? stored / MSecsPerDay : stored;
    }
    double GetAsFloat() const override { return GetAsDateTime(); }
    std::string GetAsString() const override { return DateTimeToText(GetAsDateTime()); }
    std::string GetDefaultText() const override { return DateTimeToText(std::trunc(Now())); }

    void SetAsDateTime(TDateTime value) override
    {
        if (DataType() == FieldType::DateTime)
            Store(Data(), value);
        else
            Store(Data(), DateTimeToStored(DataType(), value));
    }
    void SetAsFloat(double value) override { SetAsDateTime(value); }
    void SetAsString(std::string_view value) override { SetAsDateTime(TextToDateTime(value)); }
};

// A value in the blob file, read once for each visit of a record.
class TAMBField : public TAField
{
public:
    TAMBField(const TFieldDescriptor& descriptor, std::span<char> record, TBlockCache& file)
        : TAField(descriptor, record), file_(file)
    {}

    TMemoryStream& GetAsBlobStream() const override
    {
        copy_.Clear();
        copy_.WriteBytes(LoadBlob());
        copy_.SetPosition(0);
        return copy_;
    }
    void SetAsBlobStream(TStream* source) override { SetBlob(source ? source->ReadToEnd() : std::string()); }
    void Assign(TStream& source) override { SetAsBlobStream(&source); }
    void AssignTo(TStream& destination) const override { destination.WriteBytes(LoadBlob()); }
    void ResetBlob() override { isLoaded_ = false; }

    std::uint32_t GetBlobData(std::span<char> buffer, std::span<char> blobBuffer) const override
    {
        GetData().copy(buffer.data(), std::min(buffer.size(), GetData().size()));
        const std::uint32_t length = Load<Reference>(GetData()).Length;
        if (!blobBuffer.empty() && length > 0) {
            const std::string& blob = LoadBlob();
            blob.copy(blobBuffer.data(), std::min({blobBuffer.size(), blob.size(), std::size_t(length)}));
        }
        return length;
    }
    void SetBlobData(std::string_view buffer, std::uint32_t length, std::string_view blob) override
    {
        SetData(buffer);
        Store(Data().subspan(offsetof(Reference, Length)), length);
        SetBlob(blob.substr(0, length));
    }

protected:
    const std::string& LoadBlob() const
    {
        if (isLoaded_)
            return blob_;
        const auto [offset, length] = Load<Reference>(GetData());
        if (length > 0 && std::int64_t(offset) + length > file_.SourceSize())
            throw ETableError(Format("TAMBField: The value of %s lies beyond the blob file!", FieldName()));
        blob_.resize(length);
        if (length > 0)
            file_.Read(offset, blob_);
        isLoaded_ = true;
        return blob_;
    }

    void SetBlob(std::string_view bytes)
    {
        blob_ = bytes;
        isLoaded_ = true;
    }

private:
    struct Reference
    {
        std::uint32_t Offset;
        std::uint32_t Length;
    };

    TBlockCache& file_;
    mutable std::string blob_;
    mutable bool isLoaded_ = false;
    mutable TGranularMemoryStream copy_;
};

class TBlobField : public TAMBField
{
public:
    using TAMBField::TAMBField;

    std::string GetAsString() const override { return LoadBlob(); }
    void SetAsString(std::string_view value) override { SetBlob(value); }
};

} // namespace

bool IsValidFieldSize(FieldType type, int size)
{
    switch (type) {
    case FieldType::Unknown:
    case FieldType::Currency:
    case FieldType::BCD:
        return true;
    case FieldType::String:
        return size >= 1;
    case FieldType::Boolean:
        return size == 1;
    case FieldType::SmallInt:
    case FieldType::Word:
        return size == 2;
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
        return size == 4;
    default:
        return type <= FieldType::Graphic && size == 8;
    }
}

std::unique_ptr<TAField> CreateField(const TFieldDescriptor& descriptor, std::span<char> record, TBlockCache* blobs)
{
    switch (descriptor.Type) {
    case FieldType::String:
        return std::make_unique<TStringField>(descriptor, record);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
        return std::make_unique<TIntegerField>(descriptor, record);
    case FieldType::Boolean:
        return std::make_unique<TBooleanField>(descriptor, record);
    case FieldType::Float:
        return std::make_unique<TFloatField>(descriptor, record);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return std::make_unique<TDateTimeField>(descriptor, record);
    case FieldType::Bytes:
    case FieldType::VarBytes:
        return std::make_unique<TAMBField>(descriptor, record, *blobs);
    case FieldType::Blob:
    case FieldType::Memo:
    case FieldType::Graphic:
        return std::make_unique<TBlobField>(descriptor, record, *blobs);
    default:
        return std::make_unique<TAField>(descriptor, record);
    }
}

int StoredInteger(FieldType type, std::string_view bytes)
{
    if (type == FieldType::SmallInt)
        return Load<std::int16_t>(bytes);
    return type == FieldType::Word ? Load<std::uint16_t>(bytes) : Load<std::int32_t>(bytes);
}

std::string_view StoredText(const TAField& field, std::string_view bytes)
{
    const std::size_t length = Load<std::uint8_t>(bytes);
    if (length >= bytes.size())
        throw ETableError(Format("TStringField: The text of %s is longer than the field!", field.FieldName()));
    return bytes.substr(1, length);
}

int DateTimeToStored(FieldType type, TDateTime value)
{
    const double days = std::trunc(value);
    return Round(type == FieldType::Time ? std::trunc((value - days) * MSecsPerDay) : days);
}
