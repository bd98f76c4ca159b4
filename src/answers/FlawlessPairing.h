// Finds the pairing of a sentence that was typed without a fault, in polynomial time.
// It stands behind the matcher's search, which may have to give up before it gets there.
#pragma once

#include "answers/Candidates.h"

// The first pairing in candidate order that has every word in its place and at no cost.
std::optional<std::vector<TMatchRec>> FindFlawlessPairing(const TKorrAnswer& answer, const TCandidates& candidates);
