// The marks that a word of a course text may carry, and the spellings under which it is sought in the dictionary.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// A dagger at the end of a word picks one side of a dictionary text such as "first | second".
enum class DaggerMark : std::uint8_t
{
    None,
    DoubleDagger, // the first side
    Dagger        // the second side
};

DaggerMark GetDaggerMark(const QString& word);
// A text without "|" comes back whole; without a mark, the first side.
QString GetBarPairPart(const QString& text, DaggerMark side);
// Removes daggers and degree signs, and turns no-break spaces into blanks.
void StripWordMarks(QString& word);
bool EndsWithNoBreakSpace(const QString& text);

// Steps 0 to 3 vary the punctuation at the word's ends; the full form repeats them with two changes of case.
// Gives the variant for the step and counts the step up.
QString NextWordVariant(int& step, const QString& word, bool shortForm, bool& last);
// Tries the variants until one passes the test, which is then left in `variant`.
bool SearchWordVariants(const QString& word, QString& variant, const std::function<bool(const QString&)>& test,
                        bool shortForm);
