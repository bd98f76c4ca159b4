// Parses a one-line expression, such as the condition of a property, into a tree that can be evaluated.
// From the loosest to the tightest, operators bind: relations; + - OR XOR; * / DIV MOD AND SHL SHR; ^; NOT and signs.
#pragma once

#include "coursedata/settings/Expressions.h"

#include <functional>
#include <string_view>

// Gets an identifier in capitals and its parameters, which it may take. Returns null for a name it does not know.
using TIdentifierResolver = std::function<TExpressionPtr(const std::string& identifier, TParameterList& parameters)>;

// Throws EExpression, or EConvertError for a number beyond its type.
TExpressionPtr ParseExpression(std::string_view text, const TIdentifierResolver& resolver = {});
