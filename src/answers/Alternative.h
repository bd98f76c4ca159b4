// One wording of one part of an answer, read into words and punctuation.
// The notation is described in docs/formats/exercise-data.md.
#pragma once

#include "answers/EditDistance.h"
#include "platform/core/Exceptions.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct EParserError : Exception
{
    using Exception::Exception;
};

// A distinct word or punctuation token of a sentence. All answers share it, so a check compares it only once.
struct TRTWordRec
{
    std::string Text;
    int Index = 0; // counts the records of the sentence from 0
    int UseCount = 0;
    TCharClassInfo Chars; // words only
    std::string Soundex;  // words only
};
using TRTWordList = std::map<std::string, TRTWordRec>;

enum class TokenFlag : std::uint8_t
{
    Punctuation = 1,
    Marked = 2, // a key word
    KnownWrong = 4,
    Strict = 8,
    DisplayOnly = 16
};
using TTokenFlags = TFlags<TokenFlag>;

struct TRTClEntryWord
{
    const TRTWordRec* Word = nullptr;
    TTokenFlags Flags;
    int OptionalDepth = 0;
    bool StartsOptional = false;
    // Written after a blank, or the first of its wording: "and/or" and "(big)" stay as they are.
    bool Spaced = false;
};

struct TRTClEntry
{
    std::vector<TRTClEntryWord> Words;
    std::string DisplayText;
    std::string Note; // makes it a known wrong wording, and is the key of the text that explains why
};

// The wordings of one part of an answer.
using TRTCLuster = std::vector<TRTClEntry>;

// Adds new words to the dictionary. Gives nothing for a text without tokens; throws EParserError.
std::optional<TRTClEntry> ParseAlternative(std::string_view text, TRTWordList& dictionary);
