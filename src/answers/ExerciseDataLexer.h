// The elements of an exercise's data text: braces, options and quoted strings, with blanks between them.
// Everything here throws EParserError.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TExDataLexer
{
public:
    struct TOption
    {
        std::string Name; // in capitals
        std::string Value;
    };

    explicit TExDataLexer(std::string_view text) : rest_(text) {}

    bool AtEnd();
    bool NextIs(char c);
    bool Accept(char c);
    void Expect(char c);

    // "/NAME" or "/NAME=value". The name is empty when no option follows.
    TOption ReadOption();
    // The value of an option that must come next and must have one.
    std::string ExpectOption(std::string_view name, const char* errorMessage);
    // The quoted strings up to and including the next closing brace. Whatever stands between them is skipped.
    std::vector<std::string> ReadStringsToClosingBrace();

private:
    std::string ReadQuotedString();

    std::string_view rest_;
};
