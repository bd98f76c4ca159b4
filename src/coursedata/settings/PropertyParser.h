// Reads a trustee's definitions into its properties. Each has the form
//     Names ":" Type ["=" Value] ";" ["nodefault" ";"] ["[" Condition "]"] ['Applicability']
#pragma once

#include "coursedata/settings/PropertyTrustees.h"

class TPropertyParser
{
public:
    explicit TPropertyParser(TPropertyTrustee& trustee);

    // Throws after an error has been reported.
    void Parse();

private:
    void ParseDefinition();
    void ParseDefault(TPropertyInfo& node);
    void ParseArrayDefault(TPropertyInfo& array);
    void ParseRecordDefault(TPropertyInfo& record);
    TVariant ReadSimpleValue(const TWideTypeInfo& type);
    TVariant ReadInteger(const TWideTypeInfo& type);
    void ParseConditionAndApplicability(TPropertyInfo& node);
    QString ReadCondition();
    void Require(bool condition, const char* message) const;

    TPropertyTrustee& trustee_;
    TParserStream source_;
    TSimpleDefinitionParser lexer_;
};
