#include "coursedata/settings/ExpressionParser.h"

#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <optional>

namespace {

constexpr std::size_t MaxLiteralLength = 256;
constexpr std::size_t MaxNumberLength = 28;
// Bounds the height of the tree, and so the recursion that parses, evaluates and frees it.
constexpr int MaxFactors = 500;

// The binary operators of each level, from the loosest to the tightest.
constexpr struct
{
    TExpressionOperator First, Last;
} Levels[] = {{opEq, opGTE}, {opPlus, opXor}, {opMult, opShr}, {opExp, opExp}};

// A longer sign comes before the one it begins with.
constexpr struct TOperatorText
{
    std::string_view Text;
    TExpressionOperator Operator;
} Operators[] = {{"<=", opLTE},  {"<>", opNEQ},  {">=", opGTE},  {"<", opLT},     {">", opGT},
                 {"=", opEq},    {"^", opExp},   {"*", opMult},  {"/", opDivide}, {"+", opPlus},
                 {"-", opMinus}, {"NOT", opNot}, {"DIV", opDiv}, {"MOD", opMod},  {"AND", opAnd},
                 {"SHL", opShl}, {"SHR", opShr}, {"OR", opOr},   {"XOR", opXor}};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsWordCharacter(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

class TParser
{
public:
    TParser(std::string_view text, const TIdentifierResolver& resolver)
        : rest_(text.substr(0, text.find('\0'))), resolver_(resolver)
    {}

    TExpressionPtr ParseAll();

private:
    TExpressionPtr ParseLevel(std::size_t level = 0);
    TExpressionPtr ParseFactor();
    TExpressionPtr ParseString();
    TExpressionPtr ParseHexNumber();
    TExpressionPtr ParseNumber();
    TExpressionPtr ParseSubExpression();
    TExpressionPtr ParseIdentifier();
    TParameterList ParseParameters();

    char Peek() const { return rest_.empty() ? '\0' : rest_.front(); }
    bool Take(char c);
    std::string_view Run(bool (*belongs)(char)) const;
    std::string_view TakeRun(bool (*belongs)(char));
    void SkipBlanks();
    bool AtEndOfOperands() const { return rest_.empty() || Peek() == ')' || Peek() == ','; }
    const TOperatorText* PeekOperator();

    std::string_view rest_;
    const TIdentifierResolver& resolver_;
    int factors_ = 0;
};

TExpressionPtr TParser::ParseAll()
{
    TExpressionPtr root = ParseLevel();
    if (!rest_.empty())
        throw EExpression(Format("%s not appropriate", Peek()));
    return root;
}

// Also skips the blanks behind the expression.
TExpressionPtr TParser::ParseLevel(std::size_t level)
{
    if (level == std::size(Levels))
        return ParseFactor();
    TExpressionPtr left = ParseLevel(level + 1);
    for (;;) {
        const TOperatorText* next = PeekOperator();
        if (!next || next->Operator < Levels[level].First || next->Operator > Levels[level].Last)
            return left;
        rest_.remove_prefix(next->Text.size());
        TExpressionPtr right = ParseLevel(level + 1);
        left = MakeBinaryOp(next->Operator, std::move(left), std::move(right));
    }
}

TExpressionPtr TParser::ParseFactor()
{
    if (++factors_ > MaxFactors)
        throw EExpression("Expression too complex");
    if (const TOperatorText* sign = PeekOperator()) {
        if (sign->Operator != opNot && sign->Operator != opPlus && sign->Operator != opMinus)
            throw EExpression(Format("%s not allowed here", OperatorName(sign->Operator)));
        rest_.remove_prefix(sign->Text.size());
        return MakeUnaryOp(sign->Operator, ParseFactor());
    }
    if (Take('\''))
        return ParseString();
    if (Take('$'))
        return ParseHexNumber();
    if (Take('('))
        return ParseSubExpression();
    if (IsDigit(Peek()))
        return ParseNumber();
    if (IsWordCharacter(Peek()))
        return ParseIdentifier();
    throw EExpression(AtEndOfOperands() ? "Unexpected end of factor" : "Syntax error");
}

TExpressionPtr TParser::ParseString()
{
    std::string value;
    for (;;) {
        value += TakeRun([](char c) { return c != '\''; });
        if (value.size() > MaxLiteralLength)
            throw EExpression("String too long");
        if (!Take('\''))
            throw EExpression("Unterminated string");
        if (!Take('\''))
            return std::make_unique<TStringLiteral>(value);
        value += '\'';
    }
}

TExpressionPtr TParser::ParseHexNumber()
{
    const std::string digits(TakeRun(IsHexDigit));
    if (digits.size() > MaxLiteralLength)
        throw EExpression("Hex string too long");
    const std::optional<int> value = AnsiTryStrToInt("$" + digits);
    if (!value)
        throw EExpression("Invalid char in hex number");
    return std::make_unique<TIntegerLiteral>(*value);
}

TExpressionPtr TParser::ParseNumber()
{
    const std::string_view start = rest_;
    TakeRun(IsDigit);
    const bool hasFraction = Take('.');
    TakeRun(IsDigit);
    const bool hasExponent = Take('E') || Take('e');
    if (hasExponent)
        Take('-');
    const bool lacksDigits = hasExponent && TakeRun(IsDigit).empty();

    const std::string_view number = start.substr(0, start.size() - rest_.size());
    if (lacksDigits || Peek() == '.' || Peek() == 'E' || Peek() == 'e' || number.size() > MaxNumberLength)
        throw EExpression("Bad numeric format");
    if (hasFraction || hasExponent)
        return std::make_unique<TFloatLiteral>(StrToFloat(AnsiToWide(number)));
    return std::make_unique<TIntegerLiteral>(StrToInt(AnsiToWide(number)));
}

TExpressionPtr TParser::ParseSubExpression()
{
    SkipBlanks();
    if (AtEndOfOperands())
        throw EExpression("invalid sub-expression");
    TExpressionPtr inner = ParseLevel();
    if (!Take(')'))
        throw EExpression(" ) expected");
    return inner;
}

TExpressionPtr TParser::ParseIdentifier()
{
    const std::string name = AnsiUpperCase(TakeRun(IsWordCharacter));
    if (name == "TRUE" || name == "FALSE")
        return std::make_unique<TBooleanLiteral>(name == "TRUE");

    TParameterList parameters = ParseParameters();
    TExpressionPtr node = MakeStandardFunction(name, parameters);
    if (!node && resolver_)
        node = resolver_(name, parameters);
    if (!node)
        throw EExpression(Format("Unknown Identifier %s", name));
    return node;
}

TParameterList TParser::ParseParameters()
{
    TParameterList parameters;
    SkipBlanks();
    if (!Take('('))
        return parameters;
    do
        parameters.push_back(ParseLevel());
    while (Take(','));
    if (!Take(')'))
        throw EExpression("Incorrectly formed parameters");
    return parameters;
}

bool TParser::Take(char c)
{
    const bool found = rest_.starts_with(c);
    if (found)
        rest_.remove_prefix(1);
    return found;
}

std::string_view TParser::Run(bool (*belongs)(char)) const
{
    std::size_t length = 0;
    while (length < rest_.size() && belongs(rest_[length]))
        ++length;
    return rest_.substr(0, length);
}

std::string_view TParser::TakeRun(bool (*belongs)(char))
{
    const std::string_view run = Run(belongs);
    rest_.remove_prefix(run.size());
    return run;
}

void TParser::SkipBlanks()
{
    TakeRun([](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

const TOperatorText* TParser::PeekOperator()
{
    SkipBlanks();
    const std::string_view word = Run(IsWordCharacter);
    for (const TOperatorText& candidate : Operators)
        if (word.empty() ? rest_.starts_with(candidate.Text) : AnsiSameText(word, candidate.Text))
            return &candidate;
    return nullptr;
}

} // namespace

TExpressionPtr ParseExpression(std::string_view text, const TIdentifierResolver& resolver)
{
    return TParser(text, resolver).ParseAll();
}
