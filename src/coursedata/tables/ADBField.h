// One column of an open table, showing the current record. Each type converts what makes sense for it and throws
// ETableError for the rest. Setters change only the record in memory, until the table moves.
#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class TMemoryStream;
class TStream;

struct ETableError : Exception
{
    using Exception::Exception;
};

// The type codes of the table file. From Bytes on, a field refers to a value in the blob file.
enum class FieldType : std::uint8_t
{
    Unknown,
    String,
    SmallInt,
    Integer,
    Word,
    Boolean,
    Float,
    Currency,
    BCD,
    Date,
    Time,
    DateTime,
    Bytes,
    VarBytes,
    Blob,
    Memo,
    Graphic
};

struct TFieldDescriptor
{
    QString Name;
    FieldType Type = FieldType::Unknown;
    int Size = 0;
    int Offset = 0; // inside a record
};

class TAField
{
public:
    TAField(TFieldDescriptor descriptor, std::span<char> record);
    TAField(const TAField&) = delete;
    TAField& operator=(const TAField&) = delete;
    virtual ~TAField() = default;

    const QString& FieldName() const { return descriptor_.Name; }
    FieldType DataType() const { return descriptor_.Type; }
    int Size() const { return descriptor_.Size; }
    int Offset() const { return descriptor_.Offset; }

    virtual bool GetAsBoolean() const;
    virtual TDateTime GetAsDateTime() const;
    virtual double GetAsFloat() const;
    virtual int GetAsInteger() const;
    // The bytes as stored, with their UTF-8 mark if they have one.
    virtual std::string GetAsString() const;
    QString GetAsWideString() const;
    // A copy of the blob, positioned at 0. The stream stays the field's, and the next call overwrites it.
    virtual TMemoryStream& GetAsBlobStream() const;
    virtual std::string GetDefaultText() const { return {}; }

    virtual void SetAsBoolean(bool value);
    virtual void SetAsDateTime(TDateTime value);
    virtual void SetAsFloat(double value);
    virtual void SetAsInteger(int value);
    virtual void SetAsString(std::string_view value);
    void SetAsWideString(const QString& value);
    // Takes the rest of the source; null empties the blob.
    virtual void SetAsBlobStream(TStream* source);

    virtual void Assign(TStream& source);
    virtual void AssignTo(TStream& destination) const;
    // The field's bytes inside the record.
    std::string_view GetData() const { return {data_.data(), data_.size()}; }
    void SetData(std::string_view bytes);
    virtual void ResetBlob() {}
    // Blob fields only. Copies the field's bytes into the buffer, and as much of the blob as the blob buffer holds,
    // up to the length that the record gives, which it returns.
    virtual std::uint32_t GetBlobData(std::span<char> buffer, std::span<char> blobBuffer = {}) const;
    // Blob fields only. Sets the field's bytes, then the length in the record, and the blob to that many of the bytes.
    virtual void SetBlobData(std::string_view buffer, std::uint32_t length, std::string_view blob = {});

protected:
    [[noreturn]] void FailConversion(const char* target) const;
    std::span<char> Data() { return data_; }

private:
    TFieldDescriptor descriptor_;
    std::span<char> data_;
};
