// Which words of an answer each typed word can stand for, and how badly.
#pragma once

#include "answers/AnswerTree.h"
#include "answers/TypedText.h"

// One expected word, and the typed word or words that stand for it.
struct TMatchRec
{
    const TRTAnsEntry* Entry = nullptr;
    int FirstWord = 0;
    int LastWord = 0;
    int Percent = 0; // of the cost that the expected word allows
    TWordErrors Errors;

    bool IsKnownWrong() const { return Entry->Flags.Has(TokenFlag::KnownWrong); }
};

// For each typed word its matches, beginning with the expected words that sound like it.
using TCandidates = std::vector<std::vector<TMatchRec>>;

// The highest cost at which a typed word still counts as an expected word of that length.
int WordCostLimit(int length);

// Serves one check. A word that several answers share is compared only once.
class TCandidateFinder
{
public:
    TCandidateFinder(const TTypedText& typed, const TRTWordList& dictionary, bool exact, bool checkCase);

    TCandidates Find(const TKorrAnswer& answer);

private:
    const std::vector<TMatchRec>& MatchesOf(const TRTWordRec& expected);

    const TTypedText& typed_;
    bool exact_;
    bool checkCase_;
    std::vector<std::optional<std::vector<TMatchRec>>> matches_; // by word record
};
