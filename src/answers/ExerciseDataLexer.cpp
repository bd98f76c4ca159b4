#include "answers/ExerciseDataLexer.h"

#include "answers/Alternative.h"
#include "answers/AnswerText.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

constexpr TCharSet NameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
constexpr TCharSet ValueChars = NameChars + "#+-";

std::string_view TakeWhile(std::string_view& rest, const TCharSet& set)
{
    const std::string_view run(rest.begin(), std::ranges::find_if_not(rest, [&](char c) { return set.Has(c); }));
    rest.remove_prefix(run.size());
    return run;
}

void CheckLength(std::string_view text)
{
    if (text.size() > MaxAnswerLength)
        throw EParserError("ShortString too long");
}

} // namespace

bool TExDataLexer::AtEnd()
{
    TakeWhile(rest_, AnswerBlanks);
    return rest_.empty();
}

bool TExDataLexer::NextIs(char c)
{
    return !AtEnd() && rest_.front() == c;
}

bool TExDataLexer::Accept(char c)
{
    const bool found = NextIs(c);
    if (found)
        rest_.remove_prefix(1);
    return found;
}

void TExDataLexer::Expect(char c)
{
    if (!Accept(c))
        throw EParserError(Format("['%s'] expected", c));
}

TExDataLexer::TOption TExDataLexer::ReadOption()
{
    TOption option;
    if (!Accept('/'))
        return option;
    option.Name = AnsiUpperCase(TakeWhile(rest_, NameChars));
    if (Accept('='))
        option.Value = Accept('"') ? ReadQuotedString() : std::string(TakeWhile(rest_, ValueChars));
    CheckLength(option.Value);
    return option;
}

std::string TExDataLexer::ExpectOption(std::string_view name, const char* errorMessage)
{
    TOption option = ReadOption();
    if (option.Name != name || option.Value.empty())
        throw EParserError(errorMessage);
    return std::move(option.Value);
}

std::vector<std::string> TExDataLexer::ReadStringsToClosingBrace()
{
    std::vector<std::string> strings;
    for (;;) {
        rest_.remove_prefix(std::min(rest_.find_first_of("\"}"), rest_.size()));
        if (!Accept('"'))
            break;
        strings.push_back(ReadQuotedString());
    }
    Expect('}');
    return strings;
}

// Starts behind the opening quote.
std::string TExDataLexer::ReadQuotedString()
{
    std::string text;
    for (std::size_t at = 0; at < rest_.size(); ++at) {
        if (rest_[at] == '"') {
            rest_.remove_prefix(at + 1);
            return text;
        }
        if (rest_[at] == '\\') {
            ++at; // the next character stands as it is
            if (at == rest_.size())
                break;
        }
        text += rest_[at];
        CheckLength(text);
    }
    throw EParserError("\" expected");
}
