// How a pairing out of order takes the typed words: each alone, or a few joined up for one expected word, each with the
// matches that cost the least.
#pragma once

#include "answers/Candidates.h"

#include <cstdint>
#include <utility>

// What the segments of typed words decide of a pairing's rank.
struct TSegmentCost
{
    int Extra = 0;
    int PercentSum = 0;
    int Matches = 0;

    // As the matcher ranks pairings.
    std::pair<int, int> Rank() const { return {Extra, Matches == 0 ? 0 : PercentSum / Matches}; }
    // By the average as it is, unrounded, which tells apart also costs that the rank takes as equal.
    bool IsBelow(const TSegmentCost& other) const
    {
        if (Extra != other.Extra)
            return Extra < other.Extra;
        return std::int64_t(PercentSum) * other.Matches < std::int64_t(other.PercentSum) * Matches;
    }
};

// The typed words that a pairing out of order gives a match, each alone or a few joined up for one expected word,
// with the matches that cost them the least. The others are extra.
struct TSegments
{
    std::vector<std::vector<TMatchRec>> Closest; // in typed order
    TSegmentCost Cost;
    int Joins = 0;
};

enum class Joining
{
    None,
    // While a join lowers the average cost, or the extra words.
    WhereCheaper,
    // While more typed words need one expected word than the answer has of it, a join that takes one of them in.
    WhereCrowded
};

// By word record: how many places in the answer each expected word has.
std::vector<int> CountPlacesOfWords(const TKorrAnswer& answer);
// The word record of all the closest matches of a segment, or -1 where they stand for several words.
int OnlyRecordOf(const std::vector<TMatchRec>& closest);

// Each typed word alone, then joined up as asked: the cheapest join first, and only of words that are still alone.
TSegments SegmentTypedWords(const TKorrAnswer& answer, const TCandidates& candidates, Joining joining);
