#include "base/Languages.h"

#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

constexpr const char* ErrorMark = "«error»";

struct TArticles
{
    int FirstCode = 0;
    std::span<const char* const> Words;
};

TArticles ArticlesOf(TLanguage language)
{
    switch (language) {
    case LANG_GERMAN:
        return {101, GermanArticles};
    case LANG_FRENCH:
        return {201, FrenchArticles};
    case LANG_ITALIAN:
        return {301, ItalianArticles};
    case LANG_SPANISH:
        return {401, SpanishArticles};
    default:
        return {};
    }
}

TLanguage WithOneEnglish(TLanguage language)
{
    return language == LANG_ENGLISH_BRITISH ? LANG_ENGLISH : language;
}

} // namespace

QString LanguageToName(TLanguage language)
{
    return LanguageName(WithOneEnglish(language));
}

QString LanguageToNameW(TLanguage language)
{
    return WithOneEnglish(language) == LANG_ENGLISH ? LanguageToName(language) : LanguageNativeName(language);
}

QString LanguageToIdent(TLanguage language)
{
    return LanguageIdentifier(WithOneEnglish(language)).section(u'_', 1);
}

TLanguage LanguageFromName(const QString& name, bool undefinedDefault)
{
    for (int number = 0; number < LanguageCount; ++number) {
        if (SameText(name, LanguageName(TLanguage(number))))
            return TLanguage(number);
    }
    return undefinedDefault ? LANG_UNDEFINED : LANG_NONE;
}

TLanguage FirstLanguageOfList(const QString& text)
{
    const QStringList items = SplitCommaText(text);
    return items.isEmpty() ? LANG_UNDEFINED : ToLanguage(StrToInt(items.first()));
}

int ArticleToCode(TLanguage language, const QString& article)
{
    if (article.isEmpty())
        return NoArticle;
    const auto [firstCode, words] = ArticlesOf(language);
    if (words.empty() || article == ErrorMark)
        return InvalidArticle;
    const auto found = std::find(words.begin(), words.end(), article);
    return found == words.end() ? UnknownArticle : firstCode + int(found - words.begin());
}

QString CodeToArticle(TLanguage language, int code)
{
    if (code == NoArticle)
        return {};
    const auto [firstCode, words] = ArticlesOf(language);
    return code >= firstCode && code - firstCode < std::ssize(words) ? words[code - firstCode] : ErrorMark;
}

QString JoinArticleAndWord(const QString& article, const QString& word)
{
    return article.isEmpty() || article.endsWith(u'\'') ? article + word : article + u' ' + word;
}

bool SplitLeadingArticle(TLanguage language, const QString& word, QString& article, QString& rest)
{
    rest = word;
    article.clear();
    if (language != LANG_FRENCH && language != LANG_SPANISH)
        return false;
    for (const QString candidate : ArticlesOf(language).Words) {
        if (rest.startsWith(JoinArticleAndWord(candidate, {}))) {
            article = candidate;
            rest = Trim(rest.mid(candidate.size()));
            return true;
        }
    }
    return false;
}
