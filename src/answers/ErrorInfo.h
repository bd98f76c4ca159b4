// Turns the best pairing of a sentence into its category, its error counters and the places to mark.
#pragma once

#include "answers/CheckResults.h"
#include "answers/Matcher.h"

// The branches that the matched words lie in. A known wrong word counts for the right wording that replaces it.
TGroupChoices MarkPairingChoices(const TMatchInfo& pairing);

// Whether all words are there, right and in order, so that only the punctuation can be wrong.
bool IsComplete(const TMatchInfo& pairing);

// The choices come from MarkPairingChoices, and gain the punctuation alternatives that were typed.
TSentenceErrorInfo BuildErrorInfo(const TTypedText& typed, const TMatchInfo& pairing, TGroupChoices& choices);
// For a text that no answer comes close to.
TSentenceErrorInfo BuildErrorInfo(const TTypedText& typed);
