#include "answers/TypedSegments.h"

#include <algorithm>
#include <optional>

namespace {

// Of the matches of a right wording that cover the typed words from one to `last`, those that cost the least.
std::vector<TMatchRec> ClosestOf(const std::vector<TMatchRec>& matches, int last)
{
    std::vector<TMatchRec> closest;
    for (const TMatchRec& match : matches) {
        if (match.IsKnownWrong() || match.LastWord != last ||
            (!closest.empty() && match.Percent > closest.front().Percent))
            continue;
        if (!closest.empty() && match.Percent < closest.front().Percent)
            closest.clear();
        closest.push_back(match);
    }
    return closest;
}

// A misspelt word typed in two, such as "lex le" for "lelle", beats taking each half for a word of its own at a high
// cost, or one of them for none. A join has a blank to pay for, so it never costs nothing, and words typed right stay
// alone unless they crowd each other out.
class TSegmenter
{
public:
    explicit TSegmenter(const TCandidates& candidates)
        : candidates_(candidates), closest_(candidates.size()), lastOf_(candidates.size())
    {
        for (int word = 0; word < Words(); ++word) {
            closest_[word] = ClosestOf(candidates[word], word);
            lastOf_[word] = word;
        }
        cost_ = AloneCost(0, Words() - 1);
    }

    void JoinWhereCheaper()
    {
        while (const TMatchRec* join = CheapestJoin([](int, int) { return true; }))
            Join(*join);
    }

    // Where more words need one expected word than the answer has of it, one of them has to go elsewhere: a join
    // that takes it in costs no extra word.
    void JoinWhereCrowded(const TKorrAnswer& answer)
    {
        const std::vector<int> places = CountPlacesOfWords(answer);
        for (;;) {
            std::vector<int> needs(places.size());
            for (int word = 0; word < Words(); ++word) {
                if (const int record = BoundRecord(word); record >= 0)
                    ++needs[record];
            }
            const auto takesCrowded = [&](int first, int last) {
                for (int word = first; word <= last; ++word) {
                    if (const int record = BoundRecord(word); record >= 0 && needs[record] > places[record])
                        return true;
                }
                return false;
            };
            const TMatchRec* join = CheapestJoin(takesCrowded, false);
            if (!join)
                return;
            Join(*join);
        }
    }

    TSegments Segments() &&
    {
        TSegments segments{.Cost = cost_, .Joins = joins_};
        for (int word = 0; word < Words(); ++word) {
            if (lastOf_[word] >= 0 && !closest_[word].empty())
                segments.Closest.push_back(std::move(closest_[word]));
        }
        return segments;
    }

private:
    int Words() const { return int(candidates_.size()); }

    // What the words from `first` to `last` cost while each is alone.
    TSegmentCost AloneCost(int first, int last) const
    {
        TSegmentCost cost;
        for (int word = first; word <= last; ++word) {
            const bool matched = !closest_[word].empty();
            cost.Extra += !matched;
            cost.PercentSum += matched ? closest_[word].front().Percent : 0;
            cost.Matches += matched;
        }
        return cost;
    }

    bool IsAlone(int first, int last) const
    {
        for (int word = first; word <= last; ++word) {
            if (lastOf_[word] != word)
                return false;
        }
        return true;
    }

    TSegmentCost CostWith(const TMatchRec& join) const
    {
        const TSegmentCost covered = AloneCost(join.FirstWord, join.LastWord);
        return {.Extra = cost_.Extra - covered.Extra,
                .PercentSum = cost_.PercentSum - covered.PercentSum + join.Percent,
                .Matches = cost_.Matches - covered.Matches + 1};
    }

    // The expected word that a typed word alone needs, if only one will do.
    int BoundRecord(int word) const
    {
        return lastOf_[word] == word && !closest_[word].empty() ? OnlyRecordOf(closest_[word]) : -1;
    }

    // Of the joins of words that are alone and that `allowed` lets in, the cheapest; unless told otherwise, only one
    // that costs less than what is there.
    template <class Allowed>
    const TMatchRec* CheapestJoin(const Allowed& allowed, bool belowCurrent = true) const
    {
        const TMatchRec* cheapest = nullptr;
        std::optional<TSegmentCost> least;
        if (belowCurrent)
            least = cost_;
        for (const std::vector<TMatchRec>& matches : candidates_) {
            for (const TMatchRec& match : matches) {
                if (match.IsKnownWrong() || match.LastWord == match.FirstWord ||
                    !IsAlone(match.FirstWord, match.LastWord) || !allowed(match.FirstWord, match.LastWord))
                    continue;
                if (const TSegmentCost cost = CostWith(match); !least || cost.IsBelow(*least)) {
                    least = cost;
                    cheapest = &match;
                }
            }
        }
        return cheapest;
    }

    void Join(const TMatchRec& join)
    {
        cost_ = CostWith(join);
        std::fill(lastOf_.begin() + join.FirstWord, lastOf_.begin() + join.LastWord + 1, -1);
        lastOf_[join.FirstWord] = join.LastWord;
        closest_[join.FirstWord] = ClosestOf(candidates_[join.FirstWord], join.LastWord);
        ++joins_;
    }

    const TCandidates& candidates_;
    std::vector<std::vector<TMatchRec>> closest_; // by typed word that starts a segment
    std::vector<int> lastOf_;                     // by typed word: the last of its segment; -1 inside a join
    TSegmentCost cost_;
    int joins_ = 0;
};

} // namespace

std::vector<int> CountPlacesOfWords(const TKorrAnswer& answer)
{
    std::vector<int> places;
    for (const TRTAnsEntry* entry : answer.PhoneticIndex()) {
        const auto record = std::size_t(entry->Word->Index);
        places.resize(std::max(places.size(), record + 1));
        ++places[record];
    }
    return places;
}

int OnlyRecordOf(const std::vector<TMatchRec>& closest)
{
    const int record = closest.front().Entry->Word->Index;
    const bool only =
        std::ranges::all_of(closest, [&](const TMatchRec& match) { return match.Entry->Word->Index == record; });
    return only ? record : -1;
}

TSegments SegmentTypedWords(const TKorrAnswer& answer, const TCandidates& candidates, Joining joining)
{
    TSegmenter segmenter(candidates);
    if (joining == Joining::WhereCheaper)
        segmenter.JoinWhereCheaper();
    else if (joining == Joining::WhereCrowded)
        segmenter.JoinWhereCrowded(answer);
    return std::move(segmenter).Segments();
}
