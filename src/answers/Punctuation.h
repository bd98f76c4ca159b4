// Checks the punctuation of a sentence whose words are all right.
#pragma once

#include "answers/CheckResults.h"
#include "answers/Matcher.h"

struct EMatchInfo : Exception
{
    using Exception::Exception;
};

// Counts and lists missing and wrong delimiters. The choices must hold the pairing's branches; they gain the
// punctuation alternatives that were typed. Throws EMatchInfo for more than ten choices between two words.
void CheckPunctuation(const TTypedText& typed, const TMatchInfo& pairing, TGroupChoices& choices,
                      TSentenceErrorInfo& result);
