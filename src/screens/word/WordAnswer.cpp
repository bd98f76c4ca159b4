#include "screens/word/WordAnswer.h"

#include "base/BFMisc.h"
#include "base/Languages.h"
#include "base/program/CourseSettings.h"

#include <algorithm>

namespace {

struct TArticleAlternative
{
    TLanguage Language;
    const char* Expected;
    const char* Typed;
};

constexpr TArticleAlternative ArticleAlternatives[] = {
    {LANG_FRENCH, "une", "la"},  {LANG_FRENCH, "une", "l'"},    {LANG_FRENCH, "un", "le"},
    {LANG_FRENCH, "un", "l'"},   {LANG_FRENCH, "la", "une"},    {LANG_FRENCH, "la", "l'"},
    {LANG_FRENCH, "le", "un"},   {LANG_FRENCH, "le", "l'"},     {LANG_SPANISH, "el", "un"},
    {LANG_SPANISH, "la", "una"}, {LANG_SPANISH, "las", "unas"}, {LANG_SPANISH, "los", "unos"},
};

bool AcceptsArticle(const QString& typed, const QString& expected, TLanguage language)
{
    return typed == expected || std::ranges::any_of(ArticleAlternatives, [&](const TArticleAlternative& row) {
               return row.Language == language && expected == row.Expected && typed == row.Typed;
           });
}

} // namespace

THeadword THeadword::FromText(const QString& text, TLanguage language)
{
    THeadword headword{{}, text};
    if (Settings().ArticleSupport)
        SplitLeadingArticle(language, text, headword.Article, headword.Word);
    return headword;
}

QString THeadword::Text() const
{
    return JoinArticleAndWord(Article, Word);
}

bool MatchWord(const QString& typed, const THeadword& expected, TLanguage language)
{
    const QString word = RemoveSuperscripts(expected.Word).remove(u'*');
    // A phrase such as "la plupart" may be stored whole.
    if (typed == word)
        return true;
    if (!Settings().ArticleSupport)
        return false;
    // Only French and Spanish articles are split off what is typed: "das Brot" is taken as the card shows it.
    if (typed == THeadword{expected.Article, word}.Text())
        return true;
    const THeadword answer = THeadword::FromText(typed, language);
    return answer.Word == word && AcceptsArticle(answer.Article, expected.Article, language);
}

TCharRange FindLeadingArticle(const QString& text, TLanguage language)
{
    if (!Settings().ArticleSupport)
        return {};
    const auto start = std::ranges::find_if(text, [](QChar c) { return c != u' '; });
    const QString firstWord(start, std::find_if(start, text.end(), [](QChar c) { return c.isSpace(); }) - start);
    const THeadword split = THeadword::FromText(firstWord, language);
    const QString article = split.Article.isEmpty() ? firstWord : split.Article;
    const int code = ArticleToCode(language, article);
    if (code <= NoArticle || code == UnknownArticle)
        return {};
    const int position = int(start - text.begin());
    return TCharRange::Between(position, position + int(article.size()));
}
