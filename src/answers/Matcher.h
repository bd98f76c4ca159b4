// Searches the ways of pairing typed words with the words of an answer, and keeps the best.
#pragma once

#include "answers/Candidates.h"

struct TMatchScore
{
    // What decides between pairings, the weightiest first. Lower is better.
    int Extra = 0;
    int AveragePercent = 0;
    int Inversions = 0;
    int Missing = 0;
    int KnownWrong = 0;
    bool HasFID = false;

    // These only choose the category.
    int Marked = 0;
    int Errored = 0;

    bool operator==(const TMatchScore&) const = default;
};

// A pairing.
struct TMatchInfo
{
    const TKorrAnswer* Answer = nullptr;
    std::vector<TMatchRec> Matches; // in typed order
    TMatchScore Score;
};

// The search is factorial at worst. A count, unlike a time, gives the same result on every machine.
inline constexpr int MaxJudgements = 250'000;
// For the pairings of every word at its least cost, when those judgements have run out.
inline constexpr int MaxNearestJudgements = 250'000;

// Replaces `best` with the answer's best pairing, if that is better. When the judgements run out it is the best so
// far, but a flawless pairing in order is never missed, and one of every word at its least cost, out of order, with
// words that match nothing or with a misspelt word typed in two, is looked for again.
void SearchBestMatch(const TKorrAnswer& answer, const TCandidates& candidates, std::optional<TMatchInfo>& best,
                     int maxJudgements = MaxJudgements);
