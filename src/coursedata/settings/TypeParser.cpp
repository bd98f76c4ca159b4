#include "coursedata/settings/TypeParser.h"

#include "platform/core/Format.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int SetBits = 32;

const char* SmallestTypeFor(int low, int high)
{
    if (low >= 0)
        return high <= UINT8_MAX ? "Byte" : high <= UINT16_MAX ? "Word" : "Cardinal";
    if (std::in_range<std::int8_t>(low) && std::in_range<std::int8_t>(high))
        return "ShortInt";
    return std::in_range<std::int16_t>(low) && std::in_range<std::int16_t>(high) ? "SmallInt" : "Integer";
}

QString ReadSetMember(TSimpleDefinitionParser& lexer)
{
    if (lexer.CurrentToken() != toSymbol)
        lexer.RaiseParseError("Invalid set constructor");
    QString member = lexer.TokenText();
    lexer.NextToken();
    return member;
}

// Reads "a" or "a..b" and gives its bits.
std::uint32_t ReadSetElement(TSimpleDefinitionParser& lexer, const TWideTypeInfo& elementType)
{
    const QString first = ReadSetMember(lexer);
    const int low = EnumMemberIndex(elementType, first);
    int high = low;
    if (lexer.CurrentToken() == u'.') {
        if (lexer.NextToken() != u'.')
            lexer.RaiseParseError("Invalid set constructor");
        lexer.NextToken();
        const QString last = ReadSetMember(lexer);
        high = EnumMemberIndex(elementType, last);
        if (low < 0 || high < 0)
            lexer.RaiseParseError(Format("Value range %s..%s out of bounds", first, last));
    } else if (low < 0) {
        lexer.RaiseParseError(Format("Value %s out of bounds", first));
    }

    std::uint32_t bits = 0;
    for (int ordinal = low; ordinal <= high && ordinal < SetBits; ++ordinal)
        bits |= 1U << ordinal;
    return bits;
}

} // namespace

TNameGroup ReadNameGroup(TSimpleDefinitionParser& lexer, const TTypeDefinitions& types,
                         const std::function<bool(const QString&)>& isTaken)
{
    TNameGroup group;
    for (;; lexer.NextToken()) {
        lexer.ExpectToken(toSymbol);
        const QString name = lexer.TokenText();
        if (isTaken(name) ||
            std::any_of(group.Names.begin(), group.Names.end(), [&](const QString& n) { return SameText(n, name); }))
            lexer.RaiseParseError("Duplicate identifier " + name);
        group.Names += name;
        if (lexer.NextToken() != u',')
            break;
    }
    lexer.ExpectToken(u':');
    lexer.NextToken();
    lexer.ExpectToken(toSymbol);
    group.Type = types.FindType(lexer.TokenText());
    if (!group.Type)
        lexer.RaiseParseError(Format("Unknown type \"%s\"", lexer.TokenText()));
    lexer.NextToken();
    return group;
}

int ReadSetConstructor(TSimpleDefinitionParser& lexer, const TWideTypeInfo& setType)
{
    if (lexer.NextToken() == u']')
        return 0;
    std::uint32_t mask = 0;
    while (lexer.CurrentToken() != toEOF) {
        mask |= ReadSetElement(lexer, *setType.BaseType);
        if (lexer.CurrentToken() == u']')
            break;
        if (lexer.CurrentToken() != u',' && lexer.CurrentToken() != toEOF)
            lexer.RaiseParseError("Invalid set constructor");
        lexer.NextToken();
    }
    return int(mask);
}

TTypeParser::TTypeParser(TTypeDefinitions& types)
    : types_(types), source_(types.Definitions()), lexer_(source_, true, types.OnError)
{}

void TTypeParser::Parse()
{
    while (lexer_.CurrentToken() != toEOF)
        ParseDefinition();
}

void TTypeParser::ParseDefinition()
{
    name_ = lexer_.TokenText();
    ExpectNext(u'=');
    lexer_.NextToken();
    if (lexer_.TokenIsSymbol("record")) {
        ParseRecord();
        return;
    }
    TWideTypeInfo type = ParseBody();
    FinishDefinition();
    types_.AddCustomType(std::move(type));
}

void TTypeParser::FinishDefinition()
{
    ExpectNext(u';');
    lexer_.NextToken();
    if (lexer_.TokenIsSymbol("reintroduce")) {
        ExpectNext(u';');
        lexer_.NextToken();
        types_.RemoveCustomType(name_);
    } else if (types_.FindType(name_)) {
        lexer_.RaiseParseError("Duplicate identifier " + name_);
    }
}

// The type exists before its members do, so that one of them can be of this type.
void TTypeParser::ParseRecord()
{
    TWideTypeInfo& record = types_.AddCustomType({.Name = name_, .Kind = TypeKind::Record});
    for (lexer_.NextToken(); !lexer_.TokenIsSymbol("end"); lexer_.NextToken()) {
        const TNameGroup group =
            ReadNameGroup(lexer_, types_, [&](const QString& name) { return RecordMemberIndex(record, name) >= 0; });
        lexer_.ExpectToken(u';');
        for (const QString& name : group.Names)
            record.Members.push_back({name, group.Type});
    }
    ExpectNext(u';');
    lexer_.NextToken();
}

TWideTypeInfo TTypeParser::ParseBody()
{
    switch (lexer_.CurrentToken()) {
    case toEOF:
        lexer_.RaiseParseError("Unexpected end of input in type definitions");
    case toInteger:
        return ParseIntegerRange();
    case u'(':
        return ParseEnumeration();
    case toSymbol:
        break;
    default:
        lexer_.RaiseParseError("Invalid type definition");
    }

    if (lexer_.TokenIsSymbol("array"))
        return ParseArray();
    if (lexer_.TokenIsSymbol("set"))
        return ParseSet();
    if (const TWideTypeInfo* base = types_.FindType(lexer_.TokenText()))
        return base->Derive(name_);
    if (const TWideTypeInfo* enumeration = types_.FindEnumTypeOf(lexer_.TokenText()))
        return ParseEnumerationRange(*enumeration);
    FinishDefinition();
    lexer_.RaiseParseError("Unknown type: " + name_);
}

TWideTypeInfo TTypeParser::ParseIntegerRange()
{
    const int low = lexer_.TokenInteger();
    ExpectNext(u'.');
    lexer_.NextToken();
    lexer_.NextToken();
    const int high = lexer_.TokenInteger();
    CheckBounds(low, high);
    return types_.FindType(SmallestTypeFor(low, high))->Derive(name_, low, high);
}

TWideTypeInfo TTypeParser::ParseEnumeration()
{
    TWideTypeInfo type{.Name = name_, .Kind = TypeKind::Enumeration, .MinValue = 0};
    for (;;) {
        lexer_.NextToken();
        type.EnumNames += lexer_.ReadDottedIdent();
        if (lexer_.NextToken() == u')')
            break;
        lexer_.ExpectToken(u',');
    }
    type.MaxValue = type.EnumNames.size() - 1;
    type.OrdType = type.MaxValue <= UINT8_MAX    ? OrdinalType::UnsignedByte
                   : type.MaxValue <= UINT16_MAX ? OrdinalType::UnsignedWord
                                                 : OrdinalType::UnsignedLong;
    return type;
}

TWideTypeInfo TTypeParser::ParseEnumerationRange(const TWideTypeInfo& enumeration)
{
    const int low = EnumMemberIndex(enumeration, lexer_.TokenText());
    if (lexer_.NextToken() != u'.' || lexer_.NextToken() != u'.' || lexer_.NextToken() != toSymbol)
        lexer_.RaiseParseError("Invalid enumeration subrange for type: " + name_);
    const TWideTypeInfo* other = types_.FindEnumTypeOf(lexer_.TokenText());
    if (!other)
        lexer_.RaiseParseError("Undeclared identifier " + lexer_.TokenText());
    if (other != &enumeration)
        lexer_.RaiseParseError(Format("Incompatible types %s and %s", enumeration.Name, other->Name));
    const int high = EnumMemberIndex(enumeration, lexer_.TokenText());
    CheckBounds(low, high);
    return enumeration.Derive(name_, low, high);
}

TWideTypeInfo TTypeParser::ParseArray()
{
    TWideTypeInfo type{.Name = name_, .Kind = TypeKind::Array};
    if (lexer_.NextToken() == u'[') {
        ExpectNext(toInteger);
        type.Count = lexer_.TokenInteger();
        if (lexer_.NextToken() != u']')
            lexer_.RaiseParseError(Format("\"]\" expected but \"%s\" found", lexer_.TokenText()));
        lexer_.NextToken();
    }
    type.BaseType = &ReadElementType();
    return type;
}

TWideTypeInfo TTypeParser::ParseSet()
{
    lexer_.NextToken();
    const TWideTypeInfo& element = ReadElementType();
    const bool countable = element.Kind == TypeKind::Integer || element.Kind == TypeKind::Enumeration;
    if (!countable || element.OrdType != OrdinalType::UnsignedByte)
        lexer_.RaiseParseError("Sets with more than 256 elements not allowed for type " + name_);
    return {.Name = name_, .Kind = TypeKind::Set, .BaseType = &element};
}

const TWideTypeInfo& TTypeParser::ReadElementType()
{
    lexer_.ExpectSymbol("of");
    ExpectNext(toSymbol);
    const TWideTypeInfo* type = types_.FindType(lexer_.TokenText());
    if (!type)
        lexer_.RaiseParseError("Undeclared identifier " + lexer_.TokenText());
    return *type;
}

void TTypeParser::ExpectNext(TToken kind)
{
    lexer_.NextToken();
    lexer_.ExpectToken(kind);
}

void TTypeParser::CheckBounds(int low, int high) const
{
    if (high < low)
        lexer_.RaiseParseError("Low bound exceeds high bound");
}
