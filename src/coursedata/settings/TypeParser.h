// Reads the type text of a TTypeDefinitions into its custom types, and the two phrases that property definitions
// share with it. Errors are reported by the lexer and end in EAbort.
#pragma once

#include "coursedata/settings/TypeDefinitions.h"

struct TNameGroup
{
    QStringList Names;
    const TWideTypeInfo* Type = nullptr;
};

// Reads "A, B: Type" and the token behind it.
TNameGroup ReadNameGroup(TSimpleDefinitionParser& lexer, const TTypeDefinitions& types,
                         const std::function<bool(const QString&)>& isTaken);
// Reads "[a, c..d]" from its "[" and gives the bit mask. The "]" stays the current token.
int ReadSetConstructor(TSimpleDefinitionParser& lexer, const TWideTypeInfo& setType);

class TTypeParser
{
public:
    explicit TTypeParser(TTypeDefinitions& types);

    void Parse();

private:
    void ParseDefinition();
    void FinishDefinition();
    void ParseRecord();
    TWideTypeInfo ParseBody();
    TWideTypeInfo ParseIntegerRange();
    TWideTypeInfo ParseEnumeration();
    TWideTypeInfo ParseEnumerationRange(const TWideTypeInfo& enumeration);
    TWideTypeInfo ParseArray();
    TWideTypeInfo ParseSet();
    const TWideTypeInfo& ReadElementType();
    void ExpectNext(TToken kind);
    void CheckBounds(int low, int high) const;

    TTypeDefinitions& types_;
    TParserStream source_;
    TSimpleDefinitionParser lexer_;
    // Of the type being defined.
    QString name_;
};
