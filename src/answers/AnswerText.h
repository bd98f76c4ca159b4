// The text that answers are made of: code page 1252, at most 255 characters.
// What counts as a blank or as punctuation, how answers are spaced, and how a word sounds.
#pragma once

#include "base/CharClasses.h"
#include "base/VekTypes.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t MaxAnswerLength = 255;

inline constexpr TCharSet AnswerBlanks = "\t\n\v\f\r \x7F";
// Beyond ASCII: ¡ and ¿.
inline constexpr TCharSet AnswerPunctuation = "!\"(),./:;?[\\]{}\xA1\xBF";
// Punctuation that an answer shows, but that the learner need not type unless it is strict or escaped.
inline constexpr TCharSet UncheckedPunctuation = "\"()/;{}";

// One byte for each UTF-16 unit, so that error positions index the learner's entry. What the code page lacks
// becomes a letter that no answer has.
std::string NarrowTypedText(QStringView text);

// The key of the sentence for the gap with that index, if the gap names none: "#01" for 0.
std::string FormatSentenceKey(int index);

std::string TrimBlanks(std::string_view text);
// Trims, and keeps only the first of every run of blanks.
std::string CollapseBlanks(std::string_view text);
std::string RemoveBlanks(std::string_view text);
// Spaces the punctuation of a text whose tokens were joined by blanks: none before a closing mark.
std::string NormalizeAnswerText(std::string_view text, TLanguage language);
// Appends, after one blank when it is spaced and the text is not empty, and cuts at MaxAnswerLength.
void AppendAnswerToken(std::string& text, std::string_view token, bool spaced = true);
// With " ; " between them, cut at MaxAnswerLength.
std::string JoinItemTexts(const std::vector<std::string>& texts);
bool LongerShortString(std::string_view a, std::string_view b);

// A capital without its accent.
char BaseLetter(char capital);
// The first letter and a digit for each further group of like consonants; "@" for a word without letters.
std::string SoundexCode(std::string_view upperCased);
