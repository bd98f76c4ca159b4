#include "answers/Candidates.h"

#include "platform/core/Numbers.h"

#include <algorithm>

namespace {

// Any other error would make one letter of any other.
constexpr TWordErrors ErrorsOfOneLetterWords{WordError::Case, WordError::CedillaOrTilde, WordError::Umlaut,
                                             WordError::Accent};

std::optional<TMatchRec> MatchWord(const TRTWordRec& expected, const TTypedText& typed, int word, int limit,
                                   bool checkCase)
{
    const auto distance = WeightedEditDistance(expected.Chars, typed.RunFrom(word), limit, checkCase);
    if (!distance || distance->Cost > limit)
        return std::nullopt;
    if (expected.Chars.size() == 1 && !ErrorsOfOneLetterWords.HasAll(distance->Errors))
        return std::nullopt;
    return TMatchRec{.FirstWord = word,
                     .LastWord = typed.LastWordCovered(word, distance->EndIndex),
                     .Percent = MulDiv(distance->Cost, 100, limit),
                     .Errors = distance->Errors};
}

} // namespace

int WordCostLimit(int length)
{
    // An accent in a single letter; else a wrong letter in every three, but at least one and at most five.
    return length == 1 ? 2 : std::clamp(MulDiv(length, 20, 3), 20, 100);
}

TCandidateFinder::TCandidateFinder(const TTypedText& typed, const TRTWordList& dictionary, bool exact, bool checkCase)
    : typed_(typed), exact_(exact), checkCase_(checkCase), matches_(dictionary.size())
{}

TCandidates TCandidateFinder::Find(const TKorrAnswer& answer)
{
    TCandidates candidates(typed_.WordCount());
    for (const TRTAnsEntry* entry : answer.PhoneticIndex()) {
        const bool toleratesErrors = !exact_ && !entry->Flags.HasAny({TokenFlag::Strict, TokenFlag::KnownWrong});
        for (const TMatchRec& match : MatchesOf(*entry->Word)) {
            if (toleratesErrors || match.Percent == 0)
                candidates[match.FirstWord].emplace_back(match).Entry = entry;
        }
    }
    const auto soundOf = [](const TMatchRec& match) -> const std::string& { return match.Entry->Word->Soundex; };
    for (int word = 0; word < typed_.WordCount(); ++word) {
        auto& matches = candidates[word];
        std::ranges::rotate(matches, std::ranges::lower_bound(matches, typed_.Word(word).Soundex, {}, soundOf));
    }
    return candidates;
}

const std::vector<TMatchRec>& TCandidateFinder::MatchesOf(const TRTWordRec& expected)
{
    auto& matches = matches_[expected.Index];
    if (!matches) {
        matches.emplace();
        const int limit = WordCostLimit(int(expected.Chars.size()));
        for (int word = 0; word < typed_.WordCount(); ++word) {
            if (const auto match = MatchWord(expected, typed_, word, limit, checkCase_))
                matches->push_back(*match);
        }
    }
    return *matches;
}
