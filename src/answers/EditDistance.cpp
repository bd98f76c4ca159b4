#include "answers/EditDistance.h"

#include "answers/AnswerText.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int LetterCost = 20;
constexpr int RepeatCost = 10;
constexpr int SwapCost = 10; // for the second letter of the pair
constexpr int SeparatorCost = 5;
constexpr int DiacriticCost = 2;

constexpr char SharpS = '\xDF';
constexpr TCharSet CedillaOrTildeLetters = "\xC7\xD1";
constexpr TCharSet UmlautLetters = "\xC4\xD6\xDC";
constexpr TCharSet AccentedLetters =
    "\xC0\xC1\xC2\xC3\xC5\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD2\xD3\xD4\xD5\xD9\xDA\xDB\xDD";

TFlags<CharClass> ClassesOf(char capital)
{
    if (AnswerBlanks.Has(capital))
        return {CharClass::Separator, CharClass::Blank};
    if (AnswerPunctuation.Has(capital))
        return CharClass::Separator;
    if (CedillaOrTildeLetters.Has(capital))
        return CharClass::CedillaOrTilde;
    if (UmlautLetters.Has(capital))
        return CharClass::Umlaut;
    if (AccentedLetters.Has(capital))
        return CharClass::Accented;
    return {};
}

bool IsSeparator(const TClassifiedChar& c)
{
    return c.Classes.Has(CharClass::Separator);
}

void MarkRepeated(TClassifiedChar& c)
{
    c.Classes.Include(CharClass::Repeated);
    c.Cost = c.Classes.Has(CharClass::Blank) ? 0 : RepeatCost;
}

// Blanks in front of a run's first punctuation mark are free, and the mark then stands for the whole break.
void PriceSeparatorRun(std::span<TClassifiedChar> run)
{
    const auto firstMark = std::ranges::find_if(run, [](const auto& c) { return !c.Classes.Has(CharClass::Blank); });
    for (auto c = run.begin(); c != run.end(); ++c) {
        c->Cost = SeparatorCost;
        if (c != run.begin() && c != firstMark)
            MarkRepeated(*c);
    }
    if (firstMark != run.begin() && firstMark != run.end())
        run.front().Cost = 0;
}

TWordErrors DiacriticErrorBits(const TClassifiedChar& c)
{
    if (c.Classes.Has(CharClass::CedillaOrTilde))
        return WordError::CedillaOrTilde;
    if (c.Classes.Has(CharClass::Accented))
        return WordError::Accent;
    if (c.Classes.Has(CharClass::Umlaut))
        return WordError::Umlaut;
    return {};
}

// The cheapest path to a place in both texts, or one step of it.
struct TDistanceCell
{
    int Cost = 0;
    TWordErrors Errors;
    TWordErrors OpenSharpS; // this step paired ß with the first "s" of two
    int ErrorCount = 0;
};

TDistanceCell Extend(const TDistanceCell& path, const TDistanceCell& step)
{
    return {path.Cost + step.Cost, path.Errors | step.Errors, step.OpenSharpS, path.ErrorCount + step.ErrorCount};
}

TDistanceCell ErrorStep(int cost, TWordErrors errors)
{
    return {cost, errors, {}, 1};
}

TDistanceCell GapStep(const TClassifiedChar& c)
{
    if (c.Cost == 0)
        return {};
    TWordErrors errors;
    errors.Set(WordError::Separator, IsSeparator(c));
    errors.Set(WordError::Doubling, c.Classes.Has(CharClass::Repeated));
    return ErrorStep(c.Cost, errors.IsEmpty() ? WordError::Spelling : errors);
}

// Passing over the second "s" of an open pair refunds most of what the first one cost.
TDistanceCell AddGapCost(const TDistanceCell& path, const TClassifiedChar& c, WordError completes)
{
    if (path.OpenSharpS.Has(completes))
        return Extend(path, {DiacriticCost - LetterCost, path.OpenSharpS});
    return Extend(path, GapStep(c));
}

// Of equals, the earliest.
const TDistanceCell& ChooseCheapestCell(const TDistanceCell& a, const TDistanceCell& b, const TDistanceCell& c)
{
    const TDistanceCell& cheaper = b.Cost < a.Cost ? b : a;
    return c.Cost < cheaper.Cost ? c : cheaper;
}

// The table of the distance, one row at a time: a row for each typed character, a column for each expected one.
class TDistanceRow
{
public:
    TDistanceRow(std::span<const TClassifiedChar> expected, std::span<const TClassifiedChar> typed, bool checkCase)
        : expected_(expected), typed_(typed), checkCase_(checkCase)
    {
        static thread_local std::array<TDistanceCell, MaxAnswerLength + 1> storage;
        cells_ = std::span(storage).first(expected.size() + 1);
        cells_[0] = {};
        for (std::size_t j = 0; j < expected.size(); ++j)
            cells_[j + 1] = Extend(cells_[j], GapStep(expected[j]));
    }

    void Advance(std::size_t i)
    {
        TDistanceCell diagonal = cells_[0];
        cells_[0] = Extend(diagonal, GapStep(typed_[i]));
        lowestCost_ = std::numeric_limits<int>::max();
        hasOpenSharpS_ = false;
        for (std::size_t j = 0; j < expected_.size(); ++j) {
            const TDistanceCell above = cells_[j + 1];
            TDistanceCell substituted = Extend(diagonal, SubstitutionStep(i, j));
            if (!diagonal.OpenSharpS.IsEmpty())
                substituted.Errors.Include(WordError::Spelling);
            const TDistanceCell missing = AddGapCost(cells_[j], expected_[j], WordError::SharpSTyped);
            const TDistanceCell extra = AddGapCost(above, typed_[i], WordError::SharpSExpected);
            const TDistanceCell& cell = cells_[j + 1] = ChooseCheapestCell(substituted, missing, extra);
            lowestCost_ = std::min(lowestCost_, cell.Cost);
            hasOpenSharpS_ |= !cell.OpenSharpS.IsEmpty();
            diagonal = above;
        }
    }

    // The cost of taking everything typed so far for surplus. LowestCost leaves this path out.
    int SurplusCost() const { return cells_.front().Cost; }
    int LowestCost() const { return lowestCost_; }
    const TDistanceCell& WholeWord() const { return cells_.back(); }
    // An open pair can still get cheaper.
    bool IsBeyond(int limit) const { return !hasOpenSharpS_ && lowestCost_ > limit; }

private:
    TDistanceCell SubstitutionStep(std::size_t i, std::size_t j) const
    {
        const TClassifiedChar& typed = typed_[i];
        const TClassifiedChar& expected = expected_[j];
        if (typed.Base != expected.Base)
            return UnrelatedStep(i, j);
        if (typed.Upper == expected.Upper)
            return checkCase_ && typed.Written != expected.Written ? ErrorStep(0, WordError::Case) : TDistanceCell{};
        if (typed.Upper == SharpS || expected.Upper == SharpS)
            return SharpSStep(i, j);
        TWordErrors errors = DiacriticErrorBits(expected);
        if (errors.IsEmpty())
            errors = DiacriticErrorBits(typed);
        return ErrorStep(DiacriticCost, errors.IsEmpty() ? WordError::Spelling : errors);
    }

    TDistanceCell SharpSStep(std::size_t i, std::size_t j) const
    {
        if (expected_[j].Upper == SharpS && i + 1 < typed_.size() && typed_[i + 1].Upper == 'S')
            return {LetterCost, {}, WordError::SharpSExpected, 1};
        if (typed_[i].Upper == SharpS && j + 1 < expected_.size() && expected_[j + 1].Upper == 'S')
            return {LetterCost, {}, WordError::SharpSTyped, 1};
        return ErrorStep(LetterCost, WordError::Spelling);
    }

    TDistanceCell UnrelatedStep(std::size_t i, std::size_t j) const
    {
        if (IsSeparator(typed_[i]) && IsSeparator(expected_[j]))
            return ErrorStep(SeparatorCost, WordError::Separator);
        const bool swapped = i > 0 && j > 0 && typed_[i].Upper == expected_[j - 1].Upper &&
                             typed_[i - 1].Upper == expected_[j].Upper && !IsSeparator(typed_[i]) &&
                             !IsSeparator(expected_[j]);
        return swapped ? ErrorStep(SwapCost, WordError::Swap) : ErrorStep(LetterCost, WordError::Spelling);
    }

    std::span<const TClassifiedChar> expected_;
    std::span<const TClassifiedChar> typed_;
    bool checkCase_;
    std::span<TDistanceCell> cells_;
    int lowestCost_ = 0;
    bool hasOpenSharpS_ = false;
};

} // namespace

TCharClassInfo BuildCharClassInfo(std::string_view written)
{
    TCharClassInfo info;
    info.reserve(written.size());
    for (const char c : written) {
        const char capital = AnsiUpperCase(c);
        const bool repeats = !info.empty() && info.back().Upper == capital;
        info.push_back({c, capital, BaseLetter(capital), LetterCost, ClassesOf(capital)});
        if (repeats && !IsSeparator(info.back()))
            MarkRepeated(info.back());
    }
    for (auto run = info.begin(); run != info.end();) {
        run = std::find_if(run, info.end(), IsSeparator);
        const auto runEnd = std::find_if_not(run, info.end(), IsSeparator);
        PriceSeparatorRun({run, runEnd});
        run = runEnd;
    }
    return info;
}

std::optional<TDistanceResult> WeightedEditDistance(std::span<const TClassifiedChar> expected,
                                                    std::span<const TClassifiedChar> typed, int limit, bool checkCase)
{
    if (expected.size() > MaxAnswerLength)
        return std::nullopt;
    TDistanceRow row(expected, typed, checkCase);
    std::optional<TDistanceResult> result;
    int surplusCostBeforeWord = 0;

    // A further typed word joins the match if that costs no more, and beats dropping all that came before it.
    const auto endWordBefore = [&](std::size_t end) {
        const TDistanceCell& cell = row.WholeWord();
        if (result && (cell.Cost > result->Cost || row.LowestCost() >= surplusCostBeforeWord))
            return false;
        result = {cell.Cost, cell.Errors | cell.OpenSharpS, cell.ErrorCount, int(end) - 1};
        return true;
    };

    bool inWord = false;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const bool isLetter = !IsSeparator(typed[i]);
        if (inWord && !isLetter && !endWordBefore(i))
            return result;
        if (!inWord && isLetter)
            surplusCostBeforeWord = row.SurplusCost();
        inWord = isLetter;
        row.Advance(i);
        if (row.IsBeyond(limit))
            return result;
    }
    endWordBefore(typed.size());
    return result;
}
