#include "coursedata/settings/TypeDefinitions.h"

#include "coursedata/settings/PropertyEditors.h"
#include "coursedata/settings/PropertyTrustees.h"
#include "coursedata/settings/TypeParser.h"
#include "platform/core/Exceptions.h"
#include "platform/core/MessageBox.h"

#include <algorithm>
#include <limits>

namespace {

template <class Storage>
TWideTypeInfo IntegerType(const char* name, OrdinalType storage)
{
    return {.Name = name,
            .OrdType = storage,
            .MinValue = std::numeric_limits<Storage>::min(),
            .MaxValue = std::numeric_limits<Storage>::max()};
}

TWideTypeInfo FloatType(const char* name, FloatFormat format)
{
    return {.Name = name, .Kind = TypeKind::Float, .FloatType = format};
}

int IndexOfText(const QStringList& names, const QString& name, std::int64_t first, std::int64_t last)
{
    for (std::int64_t i = std::max<std::int64_t>(first, 0); i <= last && i < names.size(); ++i)
        if (SameText(names[i], name))
            return int(i);
    return -1;
}

template <class Predicate>
const TWideTypeInfo* FindIn(std::initializer_list<const std::list<TWideTypeInfo>*> lists, Predicate matches)
{
    for (const auto* types : lists)
        if (const auto found = std::find_if(types->begin(), types->end(), matches); found != types->end())
            return &*found;
    return nullptr;
}

} // namespace

TWideTypeInfo TWideTypeInfo::Derive(const QString& name, std::int64_t low, std::int64_t high) const
{
    TWideTypeInfo derived = *this;
    derived.Name = name;
    if (IsOrdinal()) {
        derived.BaseType = this;
        derived.MinValue = std::max(MinValue, low);
        derived.MaxValue = std::min(MaxValue, high);
    }
    return derived;
}

int EnumMemberIndex(const TWideTypeInfo& type, const QString& identifier)
{
    return IndexOfText(type.EnumNames, identifier, type.MinValue, type.MaxValue);
}

int EnumNameIndex(const TWideTypeInfo& type, const QString& name)
{
    return IndexOfText(type.EnumNames, name, 0, INT_MAX);
}

int RecordMemberIndex(const TWideTypeInfo& type, const QString& name)
{
    const auto found = std::find_if(type.Members.begin(), type.Members.end(),
                                    [&](const TRecordMember& member) { return SameText(member.Name, name); });
    return found == type.Members.end() ? -1 : int(found - type.Members.begin());
}

TTypeDefinitions::TTypeDefinitions() : propertyEditors_(std::make_unique<TPropertyEditorRegistry>())
{
    CreateBuiltInTypes();
    RegisterStandardPropertyEditors(*propertyEditors_, *this);
}

TTypeDefinitions::~TTypeDefinitions() = default;

void TTypeDefinitions::CreateBuiltInTypes()
{
    builtInTypes_ = {
        {.Name = "Char", .Kind = TypeKind::Char},
        {.Name = "String", .Kind = TypeKind::String},
        {.Name = "WideChar", .Kind = TypeKind::WideChar},
        {.Name = "WideString", .Kind = TypeKind::WideString},
        IntegerType<std::uint8_t>("Byte", OrdinalType::UnsignedByte),
        IntegerType<std::uint16_t>("Word", OrdinalType::UnsignedWord),
        IntegerType<std::uint32_t>("Longword", OrdinalType::UnsignedLong),
        IntegerType<std::uint32_t>("DWORD", OrdinalType::UnsignedLong),
        IntegerType<std::uint32_t>("Cardinal", OrdinalType::UnsignedLong),
        IntegerType<std::int8_t>("ShortInt", OrdinalType::SignedByte),
        IntegerType<std::int16_t>("SmallInt", OrdinalType::SignedWord),
        IntegerType<std::int32_t>("LongInt", OrdinalType::SignedLong),
        IntegerType<std::int32_t>("Integer", OrdinalType::SignedLong),
        FloatType("Single", FloatFormat::Single),
        FloatType("Double", FloatFormat::Double),
        FloatType("Extended", FloatFormat::Extended),
        FloatType("Comp", FloatFormat::Comp),
        FloatType("Currency", FloatFormat::Currency),
        {.Name = "Blob", .Kind = TypeKind::Blob},
        {.Name = "Boolean",
         .Kind = TypeKind::Enumeration,
         .EnumNames = {"False", "True"},
         .OrdType = OrdinalType::UnsignedByte,
         .MinValue = 0,
         .MaxValue = 1},
    };

    constexpr std::pair<const char*, const char*> aliases[] = {
        {"TColor", "Integer"},           {"TDateTime", "Double"},       {"TDate", "TDateTime"},
        {"TTime", "TDateTime"},          {"TCaption", "WideString"},    {"TShortcut", "Word"},
        {"TStringList", "WideString"},   {"TVideoList", "WideString"},  {"TIntegerList", "WideString"},
        {"TLanguageList", "WideString"}, {"TPercentage", "WideString"},
    };
    for (const auto& [name, base] : aliases)
        builtInTypes_.push_back(FindType(base)->Derive(name));
    builtInTypes_.push_back(FindType("Integer")->Derive("TCursor", INT16_MIN, INT16_MAX));
}

void TTypeDefinitions::SetDefinitions(const QString& text)
{
    for (TPropertyTrustee* trustee : trustees_)
        trustee->SetDefinitions({});
    definitions_ = text;
    customTypes_.clear();
    replacedTypes_.clear();
    try {
        TTypeParser(*this).Parse();
    } catch (const Exception&) {
        ShowError("Parsing type definitions failed.", "Type definition error");
    }
}

const TWideTypeInfo* TTypeDefinitions::FindType(const QString& name) const
{
    return FindIn({&customTypes_, &builtInTypes_},
                  [&](const TWideTypeInfo& type) { return SameText(type.Name, name); });
}

const TWideTypeInfo* TTypeDefinitions::FindEnumTypeOf(const QString& identifier) const
{
    return FindIn({&customTypes_, &builtInTypes_},
                  [&](const TWideTypeInfo& type) { return EnumMemberIndex(type, identifier) >= 0; });
}

TWideTypeInfo& TTypeDefinitions::AddCustomType(TWideTypeInfo type)
{
    return customTypes_.emplace_back(std::move(type));
}

void TTypeDefinitions::RemoveCustomType(const QString& name)
{
    const auto found = std::find_if(customTypes_.begin(), customTypes_.end(),
                                    [&](const TWideTypeInfo& type) { return SameText(type.Name, name); });
    if (found != customTypes_.end())
        replacedTypes_.splice(replacedTypes_.end(), customTypes_, found);
}

TTypeDefinitions& TypeDefinitions()
{
    static TTypeDefinitions definitions;
    return definitions;
}
