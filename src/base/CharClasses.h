// The classes of UTF-16 characters by which texts are cut into words and lines.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

// A set of 8-bit characters, written as a text in code page 1252. Two members stand for whole classes.
class TCharSet
{
public:
    static constexpr char AnyLetterOrDigit = 30;
    static constexpr char AnyLowerLetter = 31;

    constexpr TCharSet() = default;
    constexpr TCharSet(const char* members) : TCharSet(std::string_view(members)) {}
    constexpr TCharSet(std::string_view members)
    {
        for (const char c : members)
            members_[std::uint8_t(c)] = true;
    }

    constexpr bool Has(char c) const { return members_[std::uint8_t(c)]; }
    constexpr TCharSet operator+(const TCharSet& other) const
    {
        TCharSet both = *this;
        for (std::size_t code = 0; code < members_.size(); ++code)
            both.members_[code] |= other.members_[code];
        return both;
    }

private:
    std::array<bool, 256> members_{};
};

inline constexpr TCharSet LettersAndDigits = "\x1E";
inline constexpr TCharSet LowerLetters = "\x1F";
// Beyond ASCII: € † ‡, the no-break space, ¢ £ ¥ ª ° ² ³ ¹ º.
inline constexpr TCharSet WordChars = LettersAndDigits + "$&',-.@\x80\x86\x87\xA0\xA2\xA3\xA5\xAA\xB0\xB2\xB3\xB9\xBA";
// Course texts mark a soft hyphen with the not sign.
inline constexpr char16_t SoftHyphenMark = 0xAC;

// Of any script. Combining marks count, or Thai words would fall apart.
bool IsLetterOrDigit(QChar c);
bool WideCharInSet(QChar c, const TCharSet& set, bool useClasses = true);

bool IsNonWordChar(QChar c);
// Unlike IsNonWordChar, this takes the soft hyphen mark for part of a word.
bool IsWordChar(QChar c);
bool IsWordCharsOnly(QStringView text);
bool IsPunctuationChar(QChar c);

constexpr bool IsTypographicQuote(QChar c)
{
    return c == u'‘' || c == u'’';
}
constexpr bool IsSoftHyphenMark(QChar c)
{
    return c == SoftHyphenMark;
}
constexpr bool IsHyphenChar(QChar c)
{
    return c == u'-' || IsSoftHyphenMark(c);
}
constexpr bool IsBlankChar(QChar c)
{
    return c == u' ' || c == u'\t';
}
constexpr bool IsLineBreakChar(QChar c)
{
    return c == u'\r' || c == u'\v' || c == u'\n';
}
constexpr bool IsWhiteSpaceChar(QChar c)
{
    return IsBlankChar(c) || IsLineBreakChar(c);
}
constexpr bool IsNulChar(QChar c)
{
    return c.isNull();
}
constexpr bool IsWhiteOrNul(QChar c)
{
    return IsWhiteSpaceChar(c) || IsNulChar(c);
}
constexpr bool IsWordSeparator(QChar c)
{
    return IsWhiteOrNul(c) || IsHyphenChar(c);
}
constexpr bool IsParagraphEnd(QChar c)
{
    return c == u'\r' || c == u'\v' || c.unicode() == 0xFFFF;
}
constexpr bool IsCJKChar(QChar c)
{
    return c.unicode() >= 0x2E80 && c.unicode() <= 0xFA2D;
}
