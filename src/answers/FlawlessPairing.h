// Finds the pairing of a sentence whose every word was typed without a fault, in whatever order.
// It stands behind the matcher's search, which may have to give up before it gets there.
#pragma once

#include "answers/Candidates.h"

// Every word at no cost, and no known wrong one. In order when the words allow it: found in polynomial time, and no
// pairing ranks above it. Else, of those that the judgements reach, the one with the fewest words out of order and then
// the fewest missing.
std::optional<std::vector<TMatchRec>> FindFlawlessPairing(const TKorrAnswer& answer, const TCandidates& candidates,
                                                          int maxJudgements);
