#include "coursedata/settings/PropertyParser.h"

#include "coursedata/settings/TypeParser.h"

namespace {

bool BelongsToCondition(TToken token)
{
    return token == toSymbol || token == toInteger || QStringView(u"()<=>").contains(QChar(token));
}

bool FormsRelation(TToken first, TToken second)
{
    return (first == u'<' && second == u'>') || ((first == u'<' || first == u'>') && second == u'=');
}

} // namespace

TPropertyParser::TPropertyParser(TPropertyTrustee& trustee)
    : trustee_(trustee), source_(trustee.Definitions()), lexer_(source_, true, trustee.OnError)
{}

void TPropertyParser::Parse()
{
    while (lexer_.CurrentToken() != toEOF)
        ParseDefinition();
}

// What follows the type belongs to the last name of a group.
void TPropertyParser::ParseDefinition()
{
    TNameGroup group = ReadNameGroup(lexer_, TypeDefinitions(),
                                     [this](const QString& name) { return trustee_.Properties().contains(name); });
    TPropertyInfo& node = trustee_.AddProperty(group.Names.takeLast(), *group.Type);
    for (const QString& name : group.Names)
        trustee_.AddProperty(name, *group.Type);

    if (lexer_.CurrentToken() == u'=') {
        lexer_.NextToken();
        ParseDefault(node);
    }
    lexer_.ExpectToken(u';');
    lexer_.NextToken();
    if (lexer_.TokenIsSymbol("nodefault")) {
        node.NoDefault = true;
        lexer_.NextToken();
        lexer_.ExpectToken(u';');
        lexer_.NextToken();
    }
    ParseConditionAndApplicability(node);
}

// The trustee's bound on the depth of nodes also bounds this recursion.
void TPropertyParser::ParseDefault(TPropertyInfo& node)
{
    if (node.Type->Kind == TypeKind::Array)
        ParseArrayDefault(node);
    else if (node.Type->Kind == TypeKind::Record)
        ParseRecordDefault(node);
    else
        node.Value = node.DefaultValue = ReadSimpleValue(*node.Type);
    lexer_.NextToken();
}

void TPropertyParser::ParseArrayDefault(TPropertyInfo& array)
{
    Require(lexer_.CurrentToken() == u'(', "\"(\" expected!");
    int index = 0;
    do {
        lexer_.NextToken();
        ParseDefault(trustee_.ElementOf(array, index++));
    } while (lexer_.CurrentToken() == u',');
    lexer_.ExpectToken(u')');
}

void TPropertyParser::ParseRecordDefault(TPropertyInfo& record)
{
    Require(lexer_.CurrentToken() == u'(', "\"(\" expected!");
    lexer_.NextToken();
    for (;;) {
        Require(lexer_.CurrentToken() == toSymbol, "Identifier expected!");
        const int index = RecordMemberIndex(*record.Type, lexer_.TokenText());
        Require(index >= 0, "Unknown record member!");
        TPropertyInfo& member = trustee_.MemberOf(record, index);
        lexer_.NextToken();
        lexer_.ExpectToken(u':');
        lexer_.NextToken();
        ParseDefault(member);
        if (lexer_.CurrentToken() != u';')
            break;
        lexer_.NextToken();
        ParseConditionAndApplicability(member);
    }
    lexer_.ExpectToken(u')');
}

TVariant TPropertyParser::ReadSimpleValue(const TWideTypeInfo& type)
{
    const TToken token = lexer_.CurrentToken();
    switch (type.Kind) {
    case TypeKind::Integer:
        return ReadInteger(type);
    case TypeKind::Char:
    case TypeKind::String:
    case TypeKind::WideChar:
    case TypeKind::WideString:
        Require(token == toString, "String expected!");
        return lexer_.TokenText();
    case TypeKind::Enumeration: {
        Require(token == toSymbol, "Identifier expected!");
        const int ordinal = EnumNameIndex(type, lexer_.TokenText());
        Require(ordinal >= 0, "Unknown enumeration member!");
        return ordinal;
    }
    case TypeKind::Float:
        Require(token == toInteger || token == toFloat, "Float expected!");
        return lexer_.TokenFloat();
    case TypeKind::Set:
        Require(token == u'[', "\"[\" expected!");
        return ReadSetConstructor(lexer_, type);
    default:
        lexer_.RaiseParseError("Unexpected property kind!");
    }
}

TVariant TPropertyParser::ReadInteger(const TWideTypeInfo& type)
{
    if (lexer_.CurrentToken() == toInteger)
        return lexer_.TokenInteger();
    Require(lexer_.CurrentToken() == toSymbol, "Symbol or integer expected!");
    if (const auto value = IdentToValue(type, lexer_.TokenText()))
        return *value;
    TPropertyTrustee::ReportError("Unknown symbol!");
    return {};
}

void TPropertyParser::ParseConditionAndApplicability(TPropertyInfo& node)
{
    if (lexer_.CurrentToken() == u'[')
        node.Condition = ReadCondition();
    if (lexer_.CurrentToken() == toString) {
        node.Applicability = lexer_.TokenText();
        lexer_.NextToken();
    }
}

QString TPropertyParser::ReadCondition()
{
    QString condition;
    for (TToken previous = lexer_.CurrentToken(); BelongsToCondition(lexer_.NextToken());
         previous = lexer_.CurrentToken()) {
        if (!FormsRelation(previous, lexer_.CurrentToken()))
            condition += u' ';
        condition += lexer_.TokenText();
    }
    lexer_.ExpectToken(u']');
    lexer_.NextToken();
    return condition;
}

void TPropertyParser::Require(bool condition, const char* message) const
{
    if (!condition)
        lexer_.RaiseParseError(message);
}
