#include "answers/AnswerText.h"

#include "platform/core/Format.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

constexpr char UndefinedInCodePage = '\x81';
// The opening ¡ and ¿ keep theirs: "Hola, ¿qué tal?".
constexpr TCharSet TakesNoBlankBefore = "!),./:;?\\]}";
constexpr TCharSet TakesFrenchBlank = "!:;?";
constexpr TCharSet Digits = "0123456789";

constexpr std::array<char, 256> BaseLetters = [] {
    std::array<char, 256> map{};
    for (std::size_t code = 0; code < map.size(); ++code)
        map[code] = char(code);
    for (std::size_t i = 0; i < AccentFoldFrom.size(); ++i)
        map[std::uint8_t(AccentFoldFrom[i])] = AccentFoldTo[i];
    return map;
}();

bool IsBlank(char c)
{
    return AnswerBlanks.Has(c);
}

void CutToAnswerLength(std::string& text)
{
    text.resize(std::min(text.size(), MaxAnswerLength));
}

void CloseDecimalComma(std::string& text)
{
    const std::size_t comma = text.find(", ");
    if (comma != std::string::npos && comma > 0 && Digits.Has(text[comma - 1]) && Digits.Has(text[comma + 2]))
        text.erase(comma + 1, 1);
}

bool HasBaseLetter(char c)
{
    return BaseLetter(c) >= 'A' && BaseLetter(c) <= 'Z';
}

constexpr char SoundexGap = '.';

char SoundexMark(char c)
{
    //                                  ABCDEFGHIJKLMNOPQRSTUVWXYZ
    constexpr std::string_view marks = ".123.12..22455.12623.1.2.2";
    return HasBaseLetter(c) ? marks[BaseLetter(c) - 'A'] : SoundexGap;
}

} // namespace

std::string NarrowTypedText(QStringView text)
{
    return WideToAnsi(text, UndefinedInCodePage);
}

std::string FormatSentenceKey(int index)
{
    return WideToAnsi(Format("#%.2d", index + 1));
}

std::string TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string CollapseBlanks(std::string_view text)
{
    std::string result = TrimBlanks(text);
    const auto surplus = std::ranges::unique(result, [](char a, char b) { return IsBlank(a) && IsBlank(b); });
    result.erase(surplus.begin(), surplus.end());
    return result;
}

std::string RemoveBlanks(std::string_view text)
{
    std::string result(text);
    std::erase_if(result, IsBlank);
    return result;
}

std::string NormalizeAnswerText(std::string_view text, TLanguage language)
{
    std::string result;
    for (const char c : text) {
        while (TakesNoBlankBefore.Has(c) && !result.empty() && IsBlank(result.back()))
            result.pop_back();
        if (language == LANG_FRENCH && TakesFrenchBlank.Has(c))
            result += ' ';
        result += c;
    }
    CloseDecimalComma(result);
    CutToAnswerLength(result);
    return result;
}

void AppendAnswerToken(std::string& text, std::string_view token, bool spaced)
{
    if (spaced && !text.empty())
        text += ' ';
    text += token;
    CutToAnswerLength(text);
}

std::string JoinItemTexts(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (&text == &texts.front() ? "" : " ; ") + text;
    CutToAnswerLength(joined);
    return joined;
}

bool LongerShortString(std::string_view a, std::string_view b)
{
    return a.size() > b.size();
}

char BaseLetter(char capital)
{
    return BaseLetters[std::uint8_t(capital)];
}

std::string SoundexCode(std::string_view upperCased)
{
    const auto first = std::ranges::find_if(upperCased, HasBaseLetter);
    if (first == upperCased.end())
        return "@";
    std::string key(1, BaseLetter(*first));
    char previous = SoundexGap;
    for (const char c : std::string_view(first + 1, upperCased.end())) {
        const char mark = SoundexMark(c);
        if (mark != SoundexGap && mark != previous)
            key += mark;
        previous = mark;
    }
    return key;
}
