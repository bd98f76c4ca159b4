#include "base/BFMisc.h"
#include "base/MD5.h"
#include "base/PasswordHash.h"
#include "base/WideUtils.h"
#include "platform/core/Streams.h"
#include "support/common/Printers.h"

#include <gtest/gtest.h>

TEST(CharClasses, WordsHoldLettersOfEveryScriptAndSomeSigns)
{
    EXPECT_TRUE(IsWordCharsOnly(u"éßж7€$¬น้ำ"));
    for (const QChar c : QStringView(u"…’ !"))
        EXPECT_FALSE(IsWordChar(c)) << int(c.unicode());
    EXPECT_TRUE(IsNonWordChar(u'¬'));
    EXPECT_TRUE(WideCharInSet(u'’', "\x92", false));
    EXPECT_FALSE(WideCharInSet(u'‘', "\x91", false));
    EXPECT_FALSE(WideCharInSet(u'A', LettersAndDigits, false));
}

TEST(TextHelpers, WordsAreCleaned)
{
    const auto normalized = [](QString word) {
        WideNormalizeWordPunct(word);
        return word;
    };
    const std::pair<QString, QString> cases[] = {{"word.,-", "word."}, {"...word", "word"}, {"'word'", "word"},
                                                 {".,-word", "-word"}, {"'a'b", "'a'b"},    {"", ""}};
    for (const auto& [word, expected] : cases)
        EXPECT_EQ(normalized(word), expected);
    EXPECT_EQ(WideCleanWord(" ¿“l’eau”?, "), "l'eau");
    EXPECT_EQ(WideLowerFirstLetter("¿Qué"), "¿qué");
    EXPECT_EQ(WideUpperLastLetter("sí!"), "sÍ!");
    EXPECT_EQ(WideToSafeFileName("a/b:c d"), "a_b_c d");
    EXPECT_EQ(JoinLinesSkipMarked("a²,#b,c"), "a c ");
    EXPECT_EQ(UrlEscapeAll("a b/1\t-._~\xE4"), "a%20b%2F1%09%2D%2E%5F%7E%E4");

    QString lines = "a\vb\rc\r\nd";
    PWideNormalizeLineBreaks(lines);
    EXPECT_EQ(lines, "a\r\nb\r\nc\r\nd");
}

TEST(TextHelpers, NumbersAreReadAndShown)
{
    EXPECT_EQ(SecondsToClockText(-5), "0:00");
    EXPECT_EQ(SecondsToClockText(3725), "1:02:05");
    EXPECT_EQ(ValIntDef0(" 12px"), 12);
    EXPECT_EQ(IntOrPercentOf("", "50%", 300), 150);
    EXPECT_EQ(IntOrPercentOf("-7", "", 300), -7);
    EXPECT_EQ(IntOrPercentOf("abc", "", 300), 0);
    EXPECT_FALSE(IsIntOrPercent("-5%"));
}

TEST(TextHelpers, WordsArePlacedWithoutTheirHiddenMarks)
{
    const auto words = WideSplitWordsWithPos("ab² cd?! e", [](const QString& text) { return int(text.size()) * 10; });
    QStringList placed;
    for (const auto& [text, x, width] : words)
        placed << QString("%1 %2 %3").arg(text).arg(x).arg(width);
    EXPECT_EQ(placed, (QStringList{"ab² 0 20", "cd 30 20", "?! 50 20", "e 80 10"}));
    EXPECT_TRUE(WideSameWords("¿Qué  tal?", "Qué tal"));
    EXPECT_FALSE(WideSameWords("qué tal", "Qué tal"));

    QStringView rest = u"ab\\;c;d";
    EXPECT_EQ(PWideReadWhile(rest, LettersAndDigits, true), "ab\\;c");
    EXPECT_EQ(rest.toString(), ";d");
}

TEST(TextHelpers, OrderIsLinguisticAndKeysAgreeWithIt)
{
    const QStringList sorted = {"a", "A", "ä", "b", "Zoo", "Жук"};
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        EXPECT_EQ(WideCompareInvariant(sorted[i - 1], sorted[i]), -1) << i;
        EXPECT_LT(CollationKey(sorted[i - 1], Qt::CaseSensitive), CollationKey(sorted[i], Qt::CaseSensitive)) << i;
    }
    EXPECT_EQ(WideCompareText(u"Äb", u"äB"), 0);
    EXPECT_NE(WideCompareInvariant(u"é", u"e\u0301"), 0);
}

TEST(TextHelpers, EnclosedPartsAreCutOut)
{
    QString text = "a(b)c(d)e";
    EXPECT_EQ(ExtractEnclosedWide(text, u'(', u')'), (std::vector<TEnclosed<QString>>{{"b", 2}, {"d", 3}}));
    EXPECT_EQ(text, "ace");
    std::string closerFirst = ")(\x80)y(";
    EXPECT_EQ(ExtractEnclosedAnsi(closerFirst, '(', ')'), (std::vector<TEnclosed<std::string>>{{"\x80", 2}}));
    EXPECT_EQ(closerFirst, ")y(");
}

TEST(TextHelpers, SearchesAndExtensions)
{
    EXPECT_EQ(WidePosFrom("a", "aba", -3), 1);
    EXPECT_EQ(WidePosFrom("a", "aba", 2), 3);
    EXPECT_EQ(WidePosFrom("", "aba", 1), 0);
    EXPECT_EQ(PosTextFrom("", "aba", 1), 0);
    EXPECT_EQ(WideStrLCompare(u"abc", u"abd", 2), 0);
    EXPECT_EQ(WideStrLCompare(u"ab", u"abd", 9), -u'd');
    EXPECT_TRUE(WideHasFileExt("a.b\\c.OGG", ".ogg"));
    EXPECT_EQ(WideAddDefaultExt("a.b\\c", ".wav"), "a.b\\c");

    TMemoryStream stream("\xFF\xFEx");
    stream.SetPosition(1);
    EXPECT_TRUE(StreamHasUnicodeBOM(stream));
    EXPECT_EQ(stream.Position(), 1);
}

TEST(Languages, NamesAndNumbersFromACourse)
{
    EXPECT_EQ(LanguageToIdent(LANG_ENGLISH_BRITISH), "ENGLISH");
    EXPECT_EQ(LanguageToIdent(LANG_SPANISH_POLITE), "SPANISH_POLITE");
    EXPECT_EQ(LanguageFromName("british english"), LANG_ENGLISH_BRITISH);
    EXPECT_EQ(LanguageFromName("Elvish", true), LANG_UNDEFINED);
    EXPECT_EQ(FirstLanguageOfList("30,1"), LANG_VIETNAMESE);
    for (const char* list : {"", "31", "-1", "257"})
        EXPECT_EQ(FirstLanguageOfList(list), LANG_UNDEFINED) << list;
    EXPECT_EQ(LanguageToNameW(LANG_UNDEFINED), "None");
}

TEST(Languages, Articles)
{
    EXPECT_EQ(ArticleToCode(LANG_GERMAN, "die"), 102);
    EXPECT_EQ(ArticleToCode(LANG_GERMAN, "Die"), UnknownArticle);
    EXPECT_EQ(ArticleToCode(LANG_DUTCH, "de"), InvalidArticle);
    EXPECT_EQ(CodeToArticle(LANG_ITALIAN, 305), "l'");
    EXPECT_EQ(CodeToArticle(LANG_GERMAN, 106), "«error»");

    QString article;
    QString rest;
    EXPECT_TRUE(SplitLeadingArticle(LANG_FRENCH, "l'homme", article, rest));
    EXPECT_EQ(article + '|' + rest, "l'|homme");
    EXPECT_FALSE(SplitLeadingArticle(LANG_FRENCH, "leçon", article, rest));
    EXPECT_EQ(article + '|' + rest, "|leçon");
}

TEST(StringHash, KeepsTheCheckValuesOfStoredProfiles)
{
    EXPECT_EQ(MD5OfString(""), TMD5Digest{});
    EXPECT_EQ(MD5OfString("abc"), (TMD5Digest{0x90, 0x01, 0x50, 0x98, 0x3C, 0xD2, 0x4F, 0xB0, 0xD6, 0x96, 0x3F, 0x7D,
                                              0x28, 0xE1, 0x7F, 0x72}));
    EXPECT_EQ(StringHashBits("abc", 8), 0x42u);
    EXPECT_EQ(StringHashBits("abc", 32), 0x42360000u);
    EXPECT_EQ(StringHashBits("Passwort", 32), StringHashBits("4842", 32));
}

TEST(PasswordHash, MatchesOnlyItsOwnPasswordAndRefusesOtherForms)
{
    const std::string stored = MakePasswordHash("Passwort");
    EXPECT_NE(MakePasswordHash("Passwort"), stored) << "each hash should have its own salt";
    EXPECT_TRUE(MatchesPasswordHash("Passwort", stored));
    EXPECT_FALSE(MatchesPasswordHash("4842", stored));

    const std::string salt = "$00112233445566778899AABBCCDDEEFF$";
    const std::string key(64, 'A');
    for (const std::string& other :
         {std::string(), "md5" + salt + key, "pbkdf2-sha256$0" + salt + key, "pbkdf2-sha256$6000001" + salt + key,
          "pbkdf2-sha256$9" + salt + key.substr(2), "pbkdf2-sha256$9$0011x$" + key})
        EXPECT_FALSE(MatchesPasswordHash("Passwort", other)) << other;
}
