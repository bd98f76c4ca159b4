// The blocks of Unicode 3.1, numbered from 1 in their order, and the characters that need a fallback font.
#pragma once

#include <QChar>

#include <cstdint>

// Only the blocks that we tell apart have names.
enum class UnicodeBlock : std::uint8_t
{
    None = 0,
    BasicLatin = 1,
    Latin1Supplement = 2,
    IpaExtensions = 5,
    SpacingModifierLetters = 6,
    CombiningDiacriticalMarks = 7,
    Thai = 25,
    Lao = 26,
    HangulJamo = 30,
    CjkRadicalsSupplement = 58,
    CjkSymbolsAndPunctuation = 61,
    Hiragana = 62,
    Katakana = 63,
    HangulCompatibilityJamo = 65,
    CjkCompatibility = 69,
    CjkExtensionA = 70,
    CjkUnifiedIdeographs = 71,
    HangulSyllables = 74,
    CjkCompatibilityIdeographs = 79,
    Specials = 86,
    HalfwidthAndFullwidthForms = 87
};

UnicodeBlock GetUnicodeBlock(QChar c);

inline constexpr char16_t FirstFallbackCharacter = 0x0781;

constexpr bool IsSameFontClass(QChar a, QChar b)
{
    return (a.unicode() < FirstFallbackCharacter) == (b.unicode() < FirstFallbackCharacter);
}

constexpr bool NeedsFallbackFont(QChar c)
{
    return c.unicode() >= FirstFallbackCharacter && c.unicode() != 0xFFFF;
}
