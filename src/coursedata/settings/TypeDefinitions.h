// The types that a property can have: the built-in ones, and those of a text such as "TDigit = 0..9;".
// All names compare without case.
#pragma once

#include "coursedata/settings/LexicalTools.h"

#include <QStringList>

#include <climits>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TPropertyEditorRegistry;
class TPropertyTrustee;
struct TWideTypeInfo;

enum class TypeKind : std::uint8_t
{
    Integer = 1,
    Char = 2,
    Enumeration = 3,
    Float = 4,
    String = 5,
    Set = 6,
    WideChar = 9,
    WideString = 11,
    Blob = 12,
    Array = 13,
    Record = 14
};

enum class OrdinalType : std::uint8_t
{
    SignedByte,
    UnsignedByte,
    SignedWord,
    UnsignedWord,
    SignedLong,
    UnsignedLong
};

enum class FloatFormat : std::uint8_t
{
    Single,
    Double,
    Extended,
    Comp,
    Currency
};

struct TRecordMember
{
    QString Name;
    const TWideTypeInfo* Type = nullptr;
};

struct TWideTypeInfo
{
    QString Name;
    TypeKind Kind = TypeKind::Integer;
    // The index is the ordinal. A subrange has all names of its base.
    QStringList EnumNames;
    std::vector<TRecordMember> Members;
    // The element type of a set or an array, or the ordinal type that this one is derived from.
    const TWideTypeInfo* BaseType = nullptr;
    // The length of an array; -1 for an open one.
    int Count = -1;
    OrdinalType OrdType = OrdinalType::SignedByte;
    FloatFormat FloatType = FloatFormat::Single;
    std::int64_t MinValue = INT_MIN;
    std::int64_t MaxValue = INT_MAX;

    bool IsOrdinal() const
    {
        return Kind == TypeKind::Integer || Kind == TypeKind::Char || Kind == TypeKind::Enumeration;
    }
    // A type like this one. An ordinal type's range narrows to the bounds.
    TWideTypeInfo Derive(const QString& name, std::int64_t low = INT64_MIN, std::int64_t high = INT64_MAX) const;
};

// These give -1 for an unknown name. EnumMemberIndex knows only the members within the type's range.
int EnumMemberIndex(const TWideTypeInfo& type, const QString& identifier);
int EnumNameIndex(const TWideTypeInfo& type, const QString& name);
int RecordMemberIndex(const TWideTypeInfo& type, const QString& name);

struct TNamedConstant
{
    const char* Name;
    int Value;
};

// Names such as clRed for the type TColor and crCross for TCursor; other types have none.
std::span<const TNamedConstant> NamedConstants(const TWideTypeInfo& type);
std::optional<int> IdentToValue(const TWideTypeInfo& type, const QString& identifier);

class TTypeDefinitions
{
public:
    TTypeDefinitions();
    ~TTypeDefinitions();
    TTypeDefinitions(const TTypeDefinitions&) = delete;
    TTypeDefinitions& operator=(const TTypeDefinitions&) = delete;

    // Replaces the custom types, and empties every trustee, since its properties refer to them.
    // An error is shown, and leaves the types read before it.
    void SetDefinitions(const QString& text);
    const QString& Definitions() const { return definitions_; }

    // Custom types come before the built-in ones. Null when there is none.
    const TWideTypeInfo* FindType(const QString& name) const;
    const TWideTypeInfo* FindEnumTypeOf(const QString& identifier) const;

    TParseErrorEvent OnError;
    // The editors of the built-in types are registered from the start.
    TPropertyEditorRegistry& PropertyEditors() const { return *propertyEditors_; }

private:
    friend class TPropertyTrustee;
    friend class TTypeParser;

    void CreateBuiltInTypes();
    TWideTypeInfo& AddCustomType(TWideTypeInfo type);
    void RemoveCustomType(const QString& name);

    QString definitions_;
    // Lists, because types and properties point at types.
    std::list<TWideTypeInfo> builtInTypes_;
    std::list<TWideTypeInfo> customTypes_;
    // Reintroduced under the same name, but perhaps still the base of another type.
    std::list<TWideTypeInfo> replacedTypes_;
    std::vector<TPropertyTrustee*> trustees_;
    std::unique_ptr<TPropertyEditorRegistry> propertyEditors_;
};

// The types that all trustees share. For the main thread.
TTypeDefinitions& TypeDefinitions();
