#include "screens/results/Suggestions.h"

#include "platform/core/Numbers.h"

#include <algorithm>

namespace {

constexpr int MostRankedSuggestions = 2;

// The product that meets the most, and then the weakest, results comes first.
auto Rank(const TProductResult& result)
{
    return std::tuple(-result.Matches, result.Matches > 0 ? result.PercentSum / result.Matches : 0, result.Product);
}

} // namespace

bool IsInProductRange(const QString& ranges, int product, int percent)
{
    const QString range = ranges.section(u'|', product, product);
    if (!range.contains(".."))
        return false;
    const int low = StrToIntDef(range.section("..", 0, 0), 0);
    const int high = StrToIntDef(range.section("..", 1), 0);
    return (low != 0 || high != 0) && percent >= low && percent <= high;
}

std::vector<int> SuggestProducts(std::vector<TProductResult> results, const TSuggestionRules& rules)
{
    std::vector<int> suggested;
    const auto exists = [&](int position) { return position >= 0 && position < std::ssize(results); };
    const auto wantsMore = [&] { return std::ssize(suggested) < rules.Count; };

    if (exists(rules.Index)) {
        suggested.push_back(rules.Index);
        results.erase(results.begin() + rules.Index);
    }
    if (const auto& pair = rules.ExclusivePair;
        pair.size() == 2 && results.size() >= 2 && std::ranges::all_of(pair, exists) && wantsMore()) {
        // The positions count the products left after the fixed one, and the better of the two is suggested.
        const TProductResult& first = results[pair[0]];
        const TProductResult& second = results[pair[1]];
        suggested.push_back(first.Matches > second.Matches ? first.Product : second.Product);
        const auto [lower, higher] = std::minmax(pair[0], pair[1]);
        results.erase(results.begin() + higher);
        if (lower != higher)
            results.erase(results.begin() + lower);
    }
    std::ranges::sort(results, {}, Rank);
    for (int position = 0; position < MostRankedSuggestions && exists(position) && wantsMore(); ++position)
        suggested.push_back(results[position].Product);
    return suggested;
}
