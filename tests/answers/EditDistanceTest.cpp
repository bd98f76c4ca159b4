#include "Exercises.h"
#include "answers/Candidates.h"

#include <gmock/gmock.h>

using enum WordError;
using testing::ElementsAre;

namespace {

std::optional<TDistanceResult> Distance(const char* expected, const char* typed, int limit = 100, bool checkCase = true)
{
    return WeightedEditDistance(BuildCharClassInfo(Narrow(expected)), BuildCharClassInfo(Narrow(typed)), limit,
                                checkCase);
}

TEST(EditDistance, PricesAndNamesEachKindOfError)
{
    const struct
    {
        const char *expected, *typed;
        int cost;
        TWordErrors errors;
        int endIndex;
    } cases[] = {
        {"house", "house", 0, {}, 4},
        {"House", "house", 0, Case, 4},
        {"house", "mouse", 20, Spelling, 4},
        {"house", "hose", 20, Spelling, 3},
        {"house", "huose", 30, {Spelling, Swap}, 4},
        {"letter", "leter", 10, Doubling, 4},
        {"later", "latter", 10, Doubling, 5},
        {"é", "e", 2, Accent, 0},
        {"e", "è", 2, Accent, 0},
        {"année", "annee", 2, Accent, 4},
        {"créée", "créee", 2, Accent, 4},
        {"año", "ano", 2, CedillaOrTilde, 2},
        {"für", "fúr", 2, Umlaut, 2},
        {"it's", "it’s", 2, Spelling, 3},
        {"Straße", "Strasse", 2, SharpSExpected, 6},
        {"dass", "daß", 2, SharpSTyped, 2},
        {"Fuß", "Fus", 20, Spelling, 2},
        {"into", "in to", 5, Separator, 4},
        {"into", "in   to town", 5, Separator, 6},
        {"the", "the then", 0, {}, 2},
        // The second word is closer, but the first adds nothing to it.
        {"house", "x house", 100, Spelling, 0},
    };
    for (const auto& [expected, typed, cost, errors, endIndex] : cases) {
        SCOPED_TRACE(typed);
        const TDistanceResult result = Distance(expected, typed).value();
        EXPECT_EQ(result.Cost, cost);
        EXPECT_EQ(result.Errors.Bits(), errors.Bits());
        EXPECT_EQ(result.EndIndex, endIndex);
    }
    EXPECT_TRUE(Distance("House", "hOUSE", 100, false)->Errors.IsEmpty());
}

TEST(EditDistance, StopsBeyondTheLimitUnlessASharpSIsOpen)
{
    EXPECT_FALSE(Distance("cat", "dog", 20));
    EXPECT_EQ(Distance("ßa", "ssa", 2).value().Cost, 2);
    EXPECT_THAT(
        (std::array{WordCostLimit(1), WordCostLimit(2), WordCostLimit(4), WordCostLimit(14), WordCostLimit(16)}),
        ElementsAre(2, 20, 27, 93, 100));
}

TEST(EditDistance, ChargesARunOfSeparatorsForItsMarks)
{
    std::vector<int> costs;
    for (const TClassifiedChar& c : BuildCharClassInfo("aA  b  ?! c, ,"))
        costs.push_back(c.Cost);
    EXPECT_THAT(costs, ElementsAre(20, 10, 5, 0, 20, 0, 0, 5, 10, 0, 20, 5, 0, 10));
}

} // namespace
