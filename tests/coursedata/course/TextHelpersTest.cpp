#include "base/VekClasses.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/Measures.h"
#include "coursedata/course/TextExpansion.h"
#include "coursedata/course/TextMarkup.h"
#include "coursedata/course/WordVariants.h"
#include "support/smallcourse/SmallCourse.h"

namespace {

using TTextCases = std::initializer_list<std::pair<QString, QString>>;

struct TNode final : IResultNode
{
    std::string GetResultRange(int number) const override { return number == 1 ? "[5..5|0..60 |0..9]" : ""; }
    std::string GetExtroProp(int number) const override { return number == 2 ? "a\\nb  " : ""; }
    const TCategoryFolderResultWrapper* GetCategoryResults() const override { return &Results; }

    TCategoryFolderResultWrapper Results;
};

} // namespace

TEST(TextExpansion, FillsInTheResultsOfANode)
{
    Settings().GlobalResultLevel1 = 50;
    Settings().GlobalResultLevel2 = 80;
    Settings().GlobalResultRange = "[0..50|50..80|80..100]";
    Settings().GlobalResultRange2 = "0..100";
    const struct
    {
        int Score;
        QString Text, Expected;
    } cases[] = {
        {49, "[(0)a|b|c] \\RY", "a \\R3"},
        {50, "[(0)a|b|c] \\RY", "b \\R2"},
        {80, "[(0)a|b|c] \\RY", "c \\R1"},
        {101, "[(0)a|b|c]", "«error»"},
        {5, "[(1)a|b|c] [(2)d] [(3)e]", "c d «error»"},
        {30, "[(1)a|b|c]", "«error»"},
        // After a code the search goes on two characters further, so a short value leaves the next code.
        {7, "\\RX\\RG\\RP\\RW\\RF0 \\RF1 \\R", "7\\RG?\\RW42 «unknown» \\R"},
        {75, "\\RX\\RG", "7575"},
        // A bracket that an alternative brings in is searched again, and pairs with the next closing one.
        {49, "[(0)[|[|[](0)p|q|r]", "p"},
        {80, "[(0)[|[|[](0)p|q|r] [(0)x", "r [(0)x"},
    };
    for (const auto& [score, text, expected] : cases) {
        TNode node;
        node.Results.SetCategory(TSkillCategory::Grammar, {score, 1, 0});
        node.Results.AddResult(9, 42);
        EXPECT_EQ(ExpandResultRanges(text, &node), expected);
    }
    EXPECT_EQ(ExpandResultRanges("[(0)a] \\RX \\RY \\RP", nullptr), QString("«unassigned» ? \\R0 «unknown»"));
    EXPECT_EQ(ExpandResultRanges("\\RX\\RX \\RZ\\RX \\RY\\RX", nullptr), "?\\RX \\RX \\R0?");
    EXPECT_EQ(FailureOf([] { ExpandResultRanges("[(4)a]", nullptr); }), "Range specifier missing!");
    TNode middling;
    middling.Results.SetCategory(TSkillCategory::Grammar, {60, 1, 0});
    EXPECT_EQ(FailureOf([&] { ExpandResultRanges("[(0)a|[|c] b]", &middling); }), "Range specifier missing!");
    EXPECT_EQ(ExpandExtroProps("[$ExtroProp2].[$ExtroProp6][$extroprop2]", TNode()), "a\r\nb.[$extroprop2]");
}

TEST(TextMarkup, ReducesTextsToTheirWords)
{
    for (auto [text, expected] : TTextCases{{"{#5 red|blue}", "red"},
                                            {"\\#2dog \\O1a\\bc~x°\\", "dog ac"},
                                            {"Ex.: the (big) dog\t", "the dog"},
                                            {"{a;1b;c[d|e}f;g (open", "a bc df g"}}) {
        StripMarkupInPlace(text);
        EXPECT_EQ(text, expected);
    }
    for (const auto& [text, expected] : TTextCases{{"Der {#3 Hund|Köter} bellt", "Der Hund bellt"},
                                                   {"~{a|b} {\\a|b}", "~{a|b} {\\a|b}"},
                                                   {"a\u00A0{rot;2|blau}\u00A0b {c|d", "arotb c"}})
        EXPECT_EQ(ParseAlternatives(text), expected);
    EXPECT_THROW(ParseAlternatives("{#3}"), EListError);

    EXPECT_EQ(StripBracketTags("] a[#1]b[c] [#", true), "] ab[c] [#");
    EXPECT_EQ(StripDoubleParenComments("a((b))c((d"), "ac((d");
    bool tildeFollows = false;
    EXPECT_EQ(StripTildeArguments("\\~a(1)~ \\~b \\~c(2 \\~", tildeFollows), "\\~a~ \\~b \\~c(2 \\~");
    EXPECT_TRUE(tildeFollows);
    EXPECT_THAT(CollectTildeGroups("\\~a \\~B \\~{x\\~b} \\~{y"), testing::ElementsAre("a", "{x\\~b}", "{y"));
    EXPECT_EQ(GetDelimitedInt("1|22", 1), 22);
    EXPECT_EQ(GetDelimitedInt("1|22", 2), 0);
}

TEST(WordVariants, AreTriedInOrderWithoutRepeats)
{
    const auto tried = [](const QString& word, bool shortForm) {
        QStringList variants;
        QString found;
        SearchWordVariants(
            word, found,
            [&](const QString& variant) {
                variants << variant;
                return variant == "hit";
            },
            shortForm);
        return variants.join(' ');
    };
    EXPECT_EQ(tried("'Hund.", true), "'Hund. 'Hund Hund. Hund");
    EXPECT_EQ(tried("CDs", false), "CDs cDs CDS");
    EXPECT_EQ(tried("Hit", false), "Hit hit");
    EXPECT_EQ(tried("...", false), "");

    EXPECT_EQ(GetBarPairPart("a | b", GetDaggerMark("word†")), "b");
    EXPECT_EQ(GetBarPairPart("a | b", GetDaggerMark("†")), "a");
}

TEST(Measures, FindWordsAndTickIntervals)
{
    const TTextMeasure tenEach = [](const QString& text) { return int(text.size()) * 10; };
    EXPECT_EQ(WordAtPixelOffset("one two !", 30, tenEach), "one");
    EXPECT_EQ(WordAtPixelOffset("one two !", 31, tenEach), "two");
    EXPECT_EQ(WordAtPixelOffset("one two !", 500, tenEach), "two");
    EXPECT_EQ(WordAtPixelOffset(" !?", 5, tenEach), "");

    EXPECT_EQ(AdjustTrackBarFrequency(3, 200, 10), 1);
    EXPECT_EQ(AdjustTrackBarFrequency(3, 100, 100), 5);
    EXPECT_EQ(AdjustTrackBarFrequency(3, 0, 100), 3);
}
