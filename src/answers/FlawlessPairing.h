// Finds a pairing of a sentence whose words were typed without a fault, or nearly so, in whatever order.
// It stands behind the matcher's search, which may have to give up before it gets there.
#pragma once

#include "answers/Candidates.h"

// Every word at no cost, and no known wrong one, in order when the words allow it: found in polynomial time, and no
// pairing ranks above it. Else each word at the least cost it has, out of order if need be, and a word without any
// match extra; a few words are joined up for one expected word where that costs less on average, as a misspelt word
// typed in two does: of those that the judgements reach, the one with the fewest words out of order and then the
// fewest missing.
std::optional<std::vector<TMatchRec>> FindNearestPairing(const TKorrAnswer& answer, const TCandidates& candidates,
                                                         int maxJudgements);
