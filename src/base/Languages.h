// Languages by name, and the articles of the four languages whose dictionary entries store them as codes.
#pragma once

#include "base/VekTypes.h"

// These three call both kinds of English "English".
QString LanguageToName(TLanguage language);
QString LanguageToNameW(TLanguage language); // in the language itself
QString LanguageToIdent(TLanguage language); // "GERMAN"

// An unknown name gives LANG_NONE, or LANG_UNDEFINED when asked to.
TLanguage LanguageFromName(const QString& name, bool undefinedDefault = false);
// Of a comma list of language numbers. Throws EConvertError when that is no number.
TLanguage FirstLanguageOfList(const QString& text);

inline constexpr int NoArticle = 0;
inline constexpr int InvalidArticle = -1;
inline constexpr int UnknownArticle = 65535;

int ArticleToCode(TLanguage language, const QString& article);
QString CodeToArticle(TLanguage language, int code);
QString JoinArticleAndWord(const QString& article, const QString& word);
// For French and Spanish only. Without an article, the rest is the whole word.
bool SplitLeadingArticle(TLanguage language, const QString& word, QString& article, QString& rest);
