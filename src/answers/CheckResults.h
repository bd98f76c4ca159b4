// What the learner is told about a typed sentence: its category, what is wrong where, and the corrected sentence.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ErrorKind : std::uint8_t
{
    Invalid, // an extra word
    MissingWord,
    BadPosition,
    MissingDelimiter,
    WrongDelimiter,
    Specified, // a word of a known wrong wording
    Spelling,
    All, // stands for the whole text when no error has a place of its own
    Case,
    Diacritics,
    Umlaut,
    Accent,
    SharpSPattern, // ß was typed for "ss"
    SharpSInput    // "ss" was typed for ß
};
inline constexpr int ErrorKindCount = int(ErrorKind::SharpSInput) + 1;

enum class CheckCategory : std::uint8_t
{
    Nothing,   // no answer comes close
    Specified, // a known wrong answer or wording
    ErrorAndSpecified,
    RightWay, // words are missing, but a key word is there
    Misses,
    BadPosition,
    Invalid,
    Punctuation,
    Spell,
    Terrific
};

std::string_view ErrorKindName(ErrorKind kind);
std::string_view CategoryName(CheckCategory category);

struct TErrorPosInfo
{
    int Position = 0; // in the typed text, from 0
    int Length = 0;
    ErrorKind Kind{};
    std::string Text; // the kind's name; for Specified the wording's note
};

struct TSentenceErrorInfo
{
    std::string ID;
    std::string Corrected; // empty when every answer is a known wrong one
    std::vector<TErrorPosInfo> Positions;
    std::string Message; // the category's name; for the two Specified categories the answer's FID, if any
    CheckCategory Category = CheckCategory::Nothing;
    std::array<int, ErrorKindCount> Counters{};

    int& Count(ErrorKind kind) { return Counters[int(kind)]; }
    int Count(ErrorKind kind) const { return Counters[int(kind)]; }
};
using TSentencesCheckRes = std::vector<TSentenceErrorInfo>;
