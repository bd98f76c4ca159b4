#include "screens/word/WordAnswer.h"

#include "base/program/CourseSettings.h"
#include "support/common/Printers.h"

#include <gtest/gtest.h>

TEST(WordAnswer, AcceptsTheWordWithAFittingArticle)
{
    const struct
    {
        TLanguage Language;
        THeadword Expected;
        QString Typed;
        bool Matches;
    } cases[] = {
        {LANG_FRENCH, {"une", "eau"}, "eau", true},
        {LANG_FRENCH, {"une", "eau"}, "la eau", true},
        {LANG_FRENCH, {"une", "eau"}, "l'eau", true},
        {LANG_FRENCH, {"une", "eau"}, "le eau", false},
        {LANG_FRENCH, {"une", "eau"}, "une Eau", false},
        {LANG_FRENCH, {"", "vite"}, "le vite", false},
        {LANG_FRENCH, {"", "la plupart"}, "la plupart", true},
        {LANG_SPANISH, {"el", "sol"}, "un sol", true},
        {LANG_SPANISH, {"un", "sol"}, "el sol", false},
        {LANG_ENGLISH, {"", "bank²*"}, "bank", true},
        {LANG_ENGLISH, {"", "bank"}, "", false},
        {LANG_GERMAN, {"das", "Brot"}, "das Brot", true},
        {LANG_GERMAN, {"das", "Brot"}, "Brot", true},
        {LANG_GERMAN, {"das", "Brot"}, "das brot", false},
        {LANG_GERMAN, {"das", "Brot"}, "Das Brot", false},
        {LANG_GERMAN, {"das", "Brot"}, "die Brot", false},
        {LANG_ENGLISH, {"", "bread"}, "Bread", false},
    };
    Settings().ArticleSupport = true;
    for (const auto& [language, expected, typed, matches] : cases)
        EXPECT_EQ(MatchWord(typed, expected, language), matches) << qPrintable(typed);

    Settings().ArticleSupport = false;
    EXPECT_FALSE(MatchWord("une eau", {"une", "eau"}, LANG_FRENCH));
}

TEST(WordAnswer, FindsOnlyALeadingArticle)
{
    Settings().ArticleSupport = true;
    EXPECT_EQ(FindLeadingArticle("  l'eau", LANG_FRENCH), (TCharRange{2, 4}));
    EXPECT_EQ(FindLeadingArticle("der Hund", LANG_GERMAN), (TCharRange{0, 3}));
    for (const char* text : {"", "lapin", "sur la table"})
        EXPECT_TRUE(FindLeadingArticle(text, LANG_FRENCH).IsEmpty()) << text;
}
