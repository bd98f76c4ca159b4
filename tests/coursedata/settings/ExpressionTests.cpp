#include "coursedata/settings/ExpressionParser.h"

#include <gtest/gtest.h>

namespace {

std::string Repeated(const char* text, int count)
{
    return QString(text).repeated(count).toStdString();
}

// The value as text, or the error.
void ExpectResults(std::initializer_list<std::pair<std::string, std::string>> cases)
{
    for (const auto& [text, expected] : cases) {
        std::string result;
        try {
            result = ParseExpression(text)->AsString();
        } catch (const Exception& error) {
            result = error.what();
        }
        EXPECT_EQ(result, expected) << text.substr(0, 100);
    }
}

} // namespace

TEST(Expression, AppliesOperatorsByPrecedenceAndType)
{
    ExpectResults({
        {"1 + 2 * 3 - 4", "3"},
        {"2 ^ 3 ^ 2", "64"},
        {"7 div 2 + -7 MOD 2", "2"},
        {"7 / 2 + 1E-3 - -1.5e2", "153.501"},
        {"1 = 1 AND 2 = 2", "FALSE"},
        {"(1 = 1) AND (2 >= 2) XOR NOT TRUE", "TRUE"},
        {"FALSE AND (1 DIV 0 = 1)", "FALSE"},
        {"'a''b' + 1", "a'b1"},
        {"('b' > 'A') AND ('a' <> 'A') AND ('\xE9' > 'z') AND (TRUE = 1)", "TRUE"},
        {"NOT 0 SHR 60", "15"},
        {"$7FFFFFFF + 1", "-2147483648"},
        {"$80000000 DIV -1", "-2147483648"},
    });
}

TEST(Expression, KnowsTheStandardFunctions)
{
    ExpectResults({
        {"IF(1 > 0, 'yes', 2)", "yes"},
        {"ROUND(2.5) * 10 + TRUNC(-1.9)", "19"},
        {"SQRT(SQR(3)) + FRAC(1.25) + POWER(2, 3) + COS(PI) + INTEGER(ABS(-4))", "14.25"},
        {"COPY('abcdef', 2, 3) + COPY('ab', 9, 1) + POS('c', 'abc') + LENGTH(1234)", "bcd34"},
        {"UPPER('\xE4z') + LOWER('Q') + STRING(1) + 2", "\xE4Zq12"},
        {Repeated("IF(", 60) + "1" + Repeated(" = 1, 1, 2)", 60), "1"},
    });
}

TEST(Expression, RefusesWhatMakesNoSense)
{
    ExpectResults({
        {"1 DIV 0", "Division by zero"},
        {"1 MOD 0", "Division by zero"},
        {"1 / 0", "Floating point division by zero"},
        {"-2 ^ 2", "Invalid floating point operation"},
        {"TRUE < FALSE", "cannot apply opLT to boolean operands"},
        {"- TRUE", "Operator opMinus incompatible with Boolean"},
        {"INTEGER(1.5) + 1", "Cannot read Float as Integer"},
        {"1E+3", "Bad numeric format"},
        {"1.2.3", "Bad numeric format"},
        {"$", "Invalid char in hex number"},
        {"'a", "Unterminated string"},
        {"IF(1, 2, 3)", "Invalid parameters to If"},
        {"SIN('a')", "Invalid parameter to SIN"},
        {"STRING", "Invalid parameter to STRING"},
        {"note", "Unknown Identifier NOTE"},
        {"1 AN 2", "A not appropriate"},
        {"1 OR2", "O not appropriate"},
        {"* 2", "opMult not allowed here"},
        {"(1", " ) expected"},
        {"1 +", "Unexpected end of factor"},
        {Repeated("(", 100000), "Expression too complex"},
        {Repeated("1+", 100000), "Expression too complex"},
    });
}
