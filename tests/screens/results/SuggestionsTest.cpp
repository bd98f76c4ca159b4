#include "screens/results/Suggestions.h"

#include <gtest/gtest.h>

namespace {

struct TSuggestionCase
{
    TSuggestionRules rules;
    std::vector<int> suggested;
};

} // namespace

TEST(Suggestions, MatchOnlyProperRanges)
{
    const QString ranges = "0..49|50..80|0..0|60";
    EXPECT_TRUE(IsInProductRange(ranges, 0, 0));
    EXPECT_TRUE(IsInProductRange(ranges, 1, 80));
    EXPECT_FALSE(IsInProductRange(ranges, 1, 81));
    EXPECT_FALSE(IsInProductRange(ranges, 2, 0));
    EXPECT_FALSE(IsInProductRange(ranges, 3, 60));
    EXPECT_FALSE(IsInProductRange(ranges, 4, 0));
}

TEST(Suggestions, FollowTheFixedProductThePairAndThenTheRanking)
{
    const std::vector<TProductResult> results = {{0, 2, 120}, {1, 3, 270}, {2, 2, 60}, {3, 2, 60}};
    const TSuggestionCase cases[] = {
        {{5, {}, 2}, {1, 2}},      {{5, {}, 4}, {1, 2}},         {{0, {}, 2}, {0, 1}},         {{3, {}, 0}, {3}},
        {{-1, {0, 1}, 2}, {1, 2}}, {{-1, {3, 1}, 3}, {1, 2, 0}}, {{-1, {2, 2}, 3}, {2, 1, 3}}, {{-1, {0, 4}, 1}, {1}},
    };
    for (const auto& [rules, suggested] : cases)
        EXPECT_EQ(SuggestProducts(results, rules), suggested);
}

// Once the fixed product is taken, the pair's positions name the products after it; the better of the two records
// compared is the one suggested, and neither comes back from the ranking.
TEST(Suggestions, TakeTheBetterOfThePairComparedAfterTheFixedProduct)
{
    const std::vector<TProductResult> results = {{0, 0, 0}, {1, 1, 40}, {2, 2, 90}, {3, 0, 0}};
    const TSuggestionCase cases[] = {
        {{0, {0, 1}, 2}, {0, 2}},
        {{0, {0, 1}, 3}, {0, 2, 3}},
        {{0, {1, 0}, 3}, {0, 2, 3}},
        {{1, {2, 0}, 3}, {1, 0, 2}},
    };
    for (const auto& [rules, suggested] : cases)
        EXPECT_EQ(SuggestProducts(results, rules), suggested) << rules.Index << rules.ExclusivePair[0];
}
