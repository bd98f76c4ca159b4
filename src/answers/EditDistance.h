// How far a typed word is from an expected one, and which kinds of error lie between them.
// A letter costs 20. Accents, ß, doubled and swapped letters and blanks cost less.
#pragma once

#include "platform/core/Flags.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

enum class CharClass : std::uint8_t
{
    Separator = 1, // a blank or punctuation
    Blank = 2,
    Repeated = 4,
    Umlaut = 8,
    CedillaOrTilde = 16,
    Accented = 32
};

struct TClassifiedChar
{
    char Written = 0;
    char Upper = 0;
    char Base = 0;
    std::uint8_t Cost = 0; // of inserting or deleting it
    TFlags<CharClass> Classes;
};
using TCharClassInfo = std::vector<TClassifiedChar>;

TCharClassInfo BuildCharClassInfo(std::string_view written);

enum class WordError : std::uint16_t
{
    Spelling = 1, // what no other flag explains
    Case = 2,
    CedillaOrTilde = 4,
    Umlaut = 8,
    Accent = 16,
    Separator = 32,
    Swap = 64,
    Doubling = 128,
    SharpSExpected = 256, // "ss" was typed for ß
    SharpSTyped = 512     // ß was typed for "ss"
};
using TWordErrors = TFlags<WordError>;

struct TDistanceResult
{
    int Cost = 0;
    TWordErrors Errors;
    int ErrorCount = 0;
    int EndIndex = 0; // of the last typed character that belongs to the match
};

// Compares a word of at most 255 characters with the start of a typed span, and takes in further typed words as long
// as they bring it closer. Gives nothing when the cost passes the limit before a typed word has ended.
std::optional<TDistanceResult> WeightedEditDistance(std::span<const TClassifiedChar> expected,
                                                    std::span<const TClassifiedChar> typed, int limit, bool checkCase);
