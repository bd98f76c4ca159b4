// Reduces marked-up course texts to what a learner reads or a dictionary looks up.
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

// Removes every "[...]", or with markersOnly every "[#...]".
QString StripBracketTags(QString text, bool markersOnly);
// Removes every "((...))".
QString StripDoubleParenComments(QString text);
// Turns "\~a(argument)" into "\~a", and tells whether a "~" followed any such argument.
QString StripTildeArguments(QString text, bool& tildeFollows);
// Replaces each "{#id first;note|second}" by its first alternative; "~{...}" and "{\...}" stay.
// Throws EListError for a group without any text.
QString ParseAlternatives(QString text);
// Leaves only the plain words: no escapes, marks, parentheses, further alternatives or example markers.
void StripMarkupInPlace(QString& text);
// The tracks that a text refers to: "a" for "\~a", and "{...}" for "\~{...}".
std::vector<std::string> CollectTildeGroups(std::string_view text);

bool IsBraced(const QString& text);

// Item `index` of a "|"-separated list; empty or 0 where there is none. ExtractDelimitedItem throws for a negative
// index, and GetDelimitedInt for an item that is no number.
QString ExtractDelimitedItem(const QString& text, int index);
QString GetDelimitedItem(const QString& text, int index);
int GetDelimitedInt(const QString& text, int index);
