// Makes the field object that belongs to a type code. Only the table needs this.
#pragma once

#include "coursedata/tables/ADBField.h"

#include <memory>

class TBlockCache;

inline bool IsBlobType(FieldType type)
{
    return type >= FieldType::Bytes;
}

// False also for an unknown type code.
bool IsValidFieldSize(FieldType type, int size);
// The field shows its part of the record; a blob field needs the blob file.
std::unique_ptr<TAField> CreateField(const TFieldDescriptor& descriptor, std::span<char> record, TBlockCache* blobs);

// These read a field's bytes of any record, as a key search does.
int StoredInteger(FieldType type, std::string_view bytes);
std::string_view StoredText(const TAField& field, std::string_view bytes);
// What a date or time field stores for the value.
int DateTimeToStored(FieldType type, TDateTime value);
