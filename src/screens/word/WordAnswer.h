// The articles in what a learner types on a word card, and whether the typed word is the one that was asked for.
// All of it follows the course's setting "ArticleSupport".
#pragma once

#include "base/VekTypes.h"
#include "exercises/editor/document/RangeList.h"

struct THeadword
{
    QString Article;
    QString Word;

    // Without article support, or without an article, the whole text is the word.
    static THeadword FromText(const QString& text, TLanguage language);
    QString Text() const;
};

// Exact, but for the marks that tell entries of one spelling apart. The article may be left out, and some articles
// may stand in for others of their gender.
bool MatchWord(const QString& typed, const THeadword& expected, TLanguage language);

// Empty unless the text starts with an article.
TCharRange FindLeadingArticle(const QString& text, TLanguage language);
