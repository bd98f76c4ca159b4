#include "plan/model/SagiPlanTypes3.h"

#include "base/program/CourseSettings.h"

#include <algorithm>

namespace {

int Average(int sum, int count)
{
    return count < 1 ? 0 : sum / count;
}

int Percent(int sum, int count, int available, bool noResultAs101)
{
    if (available < 1 || count < 1)
        return noResultAs101 ? 101 : -1;
    return sum / count;
}

using P = TNodeProxy3;
constexpr int P::*ResultCounters[] = {&P::ContentResultCount,           &P::ContentResultSum,
                                      &P::ContentCorrectionCount,       &P::ContentAvailableCount,
                                      &P::PronunciationResultCount,     &P::PronunciationResultSum,
                                      &P::PronunciationCorrectionCount, &P::PronunciationAvailableCount,
                                      &P::DictationResultCount,         &P::DictationResultSum,
                                      &P::DictationCorrectionCount,     &P::DictationAvailableCount};

template <class Change>
void ChangeCategoryResults(TNodeProxy3& node, Change change)
{
    auto results = node.CategoryResults ? *node.CategoryResults : TCategoryFolderResultWrapper();
    change(results);
    node.CategoryResults = std::make_shared<TCategoryFolderResultWrapper>(std::move(results));
}

} // namespace

TNodeProxy3::TNodeProxy3(TSagiNodeType type, int id) : States(DefaultNodeStates), SagiNodeType(type), ID(id) {}

void TNodeProxy3::AssignResults(const TNodeProxy3& source)
{
    for (int TNodeProxy3::*counter : ResultCounters)
        this->*counter = source.*counter;
}

bool TNodeProxy3::HasResultsOf(const TNodeProxy3& source) const
{
    return std::ranges::all_of(ResultCounters,
                               [&](int TNodeProxy3::*counter) { return this->*counter == source.*counter; });
}

bool TNodeProxy3::StopsResultPropagation() const
{
    return StopResultPropagation || ((QuickCheck || Review) && Settings().QuickCheckStopResultPropagation);
}

bool TNodeProxy3::StopsTimePropagation() const
{
    return StopTimePropagation || ((QuickCheck || Review) && Settings().QuickCheckStopTimePropagation);
}

int TNodeProxy3::GetContentPercent(bool noResultAs101) const
{
    return Percent(ContentResultSum, ContentResultCount, ContentAvailableCount, noResultAs101);
}

int TNodeProxy3::GetPronunciationPercent(bool noResultAs101) const
{
    return Percent(PronunciationResultSum, PronunciationResultCount, PronunciationAvailableCount, noResultAs101);
}

int TNodeProxy3::GetDictationPercent(bool noResultAs101) const
{
    return Percent(DictationResultSum, DictationResultCount, DictationAvailableCount, noResultAs101);
}

int TNodeProxy3::GetContentAverage() const
{
    return Average(ContentResultSum, ContentResultCount);
}

int TNodeProxy3::GetPronunciationAverage() const
{
    return Average(PronunciationResultSum, PronunciationResultCount);
}

int TNodeProxy3::GetDictationAverage() const
{
    return Average(DictationResultSum, DictationResultCount);
}

int TNodeProxy3::GetCategoryAverage(TSkillCategory category) const
{
    if (category == TSkillCategory::None)
        return GetContentAverage();
    const TCategoryResult result = GetCategoryResult(category);
    return Average(result.ResultSum, result.ResultCount);
}

TCategoryResult TNodeProxy3::GetCategoryResult(TSkillCategory category) const
{
    return CategoryResults ? CategoryResults->GetCategory(category) : TCategoryResult();
}

void TNodeProxy3::SetCategoryResult(TSkillCategory category, const TCategoryResult& result)
{
    ChangeCategoryResults(*this, [&](auto& results) { results.SetCategory(category, result); });
}

void TNodeProxy3::AddCategoryResult(int captionID, int percent)
{
    ChangeCategoryResults(*this, [&](auto& results) { results.AddResult(captionID, percent); });
}

int TNodeProxy3::GetCategoryResultCount() const
{
    return CategoryResults ? CategoryResults->ResultCount() : 0;
}

TFolderResult TNodeProxy3::GetCategoryResultByIndex(int index) const
{
    return CategoryResults ? CategoryResults->GetResult(index) : TFolderResult();
}

void TNodeProxy3::ClearCategoryResults()
{
    if (CategoryResults)
        CategoryResults = std::make_shared<TCategoryFolderResultWrapper>();
}

std::string TNodeProxy3::GetResultRange(int number) const
{
    return WideToAnsi(*std::array{&ResultRange1, &ResultRange2, &ResultRange3}.at(number - 1));
}

std::string TNodeProxy3::GetExtroProp(int number) const
{
    // The text may be the bytes of marked UTF-8, which then pass through unchanged.
    const QString& text =
        *std::array{&ExtroProp1, &ExtroProp2, &ExtroProp3, &ExtroProp4, &ExtroProp5, &ExtroProp6}.at(number - 1);
    return FitsAnsi(text) ? WideToAnsi(text) : EncodeMarkedText(text);
}
