// Which of a course's further products suit the results of a test. Products count from 0.
#pragma once

#include <QString>

#include <vector>

// The ranges are "low..high|low..high|...", one for each product.
bool IsInProductRange(const QString& ranges, int product, int percent);

struct TProductResult
{
    int Product = 0;
    // Of the categories whose result lies in the product's range.
    int Matches = 0;
    int PercentSum = 0;
};

struct TSuggestionRules
{
    // Always suggested, if there is such a product.
    int Index = -1;
    // Two positions among the other products, of which only the better one is suggested.
    std::vector<int> ExclusivePair;
    int Count = 0;
};

std::vector<int> SuggestProducts(std::vector<TProductResult> results, const TSuggestionRules& rules);
