// The text forms of the dictionary's fields: combined translations, and word markers such as "[#700012]".
#pragma once

#include "base/VekTypes.h"

#include <map>
#include <vector>

struct TTranslations
{
    QString Primary;
    QString Secondary;
    QString Sentences; // of the example sentences, one a line

    bool operator==(const TTranslations&) const = default;
};

QString GetListSeparator(TLanguage language);
// "[primary], secondary", then each sentence in angle brackets on a line of its own.
QString FormatTranslationText(const TTranslations& translations, const QString& extra1 = {}, const QString& extra2 = {},
                              TLanguage language = LANG_NONE);
// A text without square brackets is all secondary.
TTranslations ParseTranslationText(QString text);
QString WrapSentenceLines(const QString& sentences);
// Takes the parts in angle brackets out of the text, and returns them one a line.
QString ExtractSentenceParts(QString& text);

// Throws EConvertError for a marker that holds no number.
std::vector<int> ExtractWordIDs(const QString& text);
using TWordIDs = std::map<QString, int>;
// Puts each marker's word in its place. False when it had to stop at a marker that holds no number.
bool ReplaceWordIDs(QString& text, TWordIDs* collect = nullptr);
// The reverse, outside parentheses.
QString InsertWordIDs(const QString& text, const TWordIDs& words);

// The word and those parts that are not empty, as a list.
QString FormatEntryText(QString word, const QString& part1, const QString& part2, bool replaceIDs, TLanguage language,
                        const QString& part3 = {});
QString GrammarFlagsToText(int flags);
// How many forms a verb's card has room for.
int GetLanguageFormCount(TLanguage language);
