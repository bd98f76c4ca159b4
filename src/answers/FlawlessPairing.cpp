#include "answers/FlawlessPairing.h"

#include "answers/TypedSegments.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <numeric>

namespace {

using TWordSet = std::bitset<TKorrAnswer::MaxWords>;

// One typed word on a word of a right wording.
bool IsSingle(const TMatchRec& match)
{
    return !match.IsKnownWrong() && match.FirstWord == match.LastWord;
}

// The blank between two typed words costs, so such a match covers one.
bool IsFlawless(const TMatchRec& match)
{
    return match.Percent == 0 && IsSingle(match);
}

bool IsInversion(const TMatchRec& before, const TMatchRec& after)
{
    return before.Entry->ReadingOrder > after.Entry->ReadingOrder;
}

// What may come next at some place of an answer.
struct TContinuations
{
    TWordSet Words;
    bool MayEnd = true;
};

void AddOpeningWords(const TRTAnsEntry& entry, TWordSet& words)
{
    if (entry.IsCountable())
        words.set(entry.WordIndex);
    for (const TEntrySequence* child : entry.Children) {
        for (const TRTAnsEntry* inner = child->Head; inner; inner = inner->Counts.Smallest == 0 ? inner->Next : nullptr)
            AddOpeningWords(*inner, words);
    }
}

TContinuations ContinuationsFrom(const TRTAnsEntry* entry)
{
    TContinuations next;
    for (; entry && next.MayEnd; entry = NextEntryInReading(*entry)) {
        AddOpeningWords(*entry, next.Words);
        next.MayEnd = entry->Counts.Smallest == 0;
    }
    return next;
}

class TFlawlessSearch
{
public:
    TFlawlessSearch(const TKorrAnswer& answer, const TCandidates& candidates)
        : candidates_(candidates), tried_(candidates.size())
    {
        for (const TRTAnsEntry* entry : answer.PhoneticIndex())
            behind_.push_back(ContinuationsFrom(NextEntryInReading(*entry)));
    }

    bool PairFrom(std::size_t word, const TContinuations& allowed, std::vector<TMatchRec>& matches)
    {
        if (word == candidates_.size())
            return allowed.MayEnd;
        for (const TMatchRec& match : candidates_[word]) {
            const int index = match.Entry->WordIndex;
            if (!allowed.Words[index] || tried_[word][index] || !IsFlawless(match))
                continue;
            // How the rest pairs up does not depend on the way here, so one try is enough.
            tried_[word].set(index);
            matches.push_back(match);
            if (PairFrom(match.LastWord + 1, behind_[index], matches))
                return true;
            matches.pop_back();
        }
        return false;
    }

private:
    const TCandidates& candidates_;
    std::vector<TContinuations> behind_; // by expected word
    std::vector<TWordSet> tried_;        // by typed word
};

// Out of order, how the rest pairs up depends on the words already used, so this search branches. Each segment of
// typed words takes one of the expected words it comes closest to, and a word in none is extra: so of the pairings of
// those segments, extra words and costs are the least there can be, and the words out of order are what is left to
// choose by. Each segment first tries the candidates that keep the order, then those that leave the fewest inversions
// from there on, the earliest first: so a good pairing comes early and cuts the branches that cannot beat it.
class TUnorderedPairingSearch
{
public:
    TUnorderedPairingSearch(const TKorrAnswer& answer, TSegments segments, int maxJudgements)
        : choices_(answer), judgementsLeft_(maxJudgements), closest_(std::move(segments.Closest)),
          extra_(segments.Cost.Extra)
    {
        orders_.resize(closest_.size());
        CountWordsOfRecords(answer);
        if (!HasRoomForBoundWords())
            return;
        BuildInversionBounds();
        OrderCandidates();
        PairFrom({.Remaining = answer.Root().Counts});
    }

    std::optional<std::vector<TMatchRec>> Best() const { return best_; }
    // Of the best: its words out of order, then its missing words.
    std::pair<int, int> BestRank() const { return {bestRank_.Inversions, bestRank_.Missing}; }

private:
    static constexpr int Unreachable = std::numeric_limits<int>::max() / 2;
    static constexpr int Unbound = -1;

    // The segments in front of the one at `Word` have their matches.
    struct TPlace
    {
        std::size_t Word = 0;
        int Inversions = 0;
        TWordCounts Remaining;
        const TMatchRec* Last = nullptr;
    };

    struct TRank
    {
        int Inversions = 0;
        int Missing = 0;

        auto operator<=>(const TRank&) const = default;
    };

    std::size_t WordsLeft(std::size_t word) const { return closest_.size() - word; }

    static int RecordOf(const TMatchRec& match) { return match.Entry->Word->Index; }

    // A word whose closest matches all have one expected word needs one of its places in the answer. Counting those
    // places cuts at once a branch in which a misspelt word took the place of a word that is typed right later.
    void CountWordsOfRecords(const TKorrAnswer& answer)
    {
        freePlaces_ = CountPlacesOfWords(answer);
        boundWordsLeft_.resize(freePlaces_.size());
        for (const std::vector<TMatchRec>& closest : closest_) {
            const int record = OnlyRecordOf(closest);
            boundRecords_.push_back(record);
            if (record != Unbound)
                ++boundWordsLeft_[record];
        }
    }

    bool HasRoomForBoundWords() const
    {
        for (std::size_t record = 0; record < freePlaces_.size(); ++record) {
            if (boundWordsLeft_[record] > freePlaces_[record])
                return false;
        }
        return true;
    }

    // The fewest inversions from a candidate to the end, if every word were free to take any of its candidates.
    void BuildInversionBounds()
    {
        bounds_.resize(closest_.size());
        for (std::size_t word = closest_.size(); word-- > 0;) {
            for (const TMatchRec& match : closest_[word]) {
                const std::size_t next = word + 1;
                int bound = WordsLeft(next) == 0 ? 0 : Unreachable;
                for (std::size_t index = 0; WordsLeft(next) > 0 && index < closest_[next].size(); ++index)
                    bound = std::min(bound, bounds_[next][index] + IsInversion(match, closest_[next][index]));
                bounds_[word].push_back(bound);
            }
        }
    }

    void OrderCandidates()
    {
        for (std::size_t word = 0; word < closest_.size(); ++word) {
            std::vector<std::size_t>& order = orders_[word];
            order.resize(closest_[word].size());
            std::iota(order.begin(), order.end(), 0);
            std::ranges::sort(order, {}, [&](std::size_t index) {
                return std::pair(bounds_[word][index], closest_[word][index].Entry->ReadingOrder);
            });
        }
    }

    bool Inverts(const TPlace& place, std::size_t index) const
    {
        return place.Last && IsInversion(*place.Last, closest_[place.Word][index]);
    }

    void PairFrom(const TPlace& place)
    {
        if (WordsLeft(place.Word) == 0)
            return Offer(place);
        for (const bool inverts : {false, true}) {
            for (const std::size_t index : orders_[place.Word]) {
                if (judgementsLeft_ <= 0)
                    return;
                if (Inverts(place, index) == inverts)
                    PairWith(place, index);
            }
        }
    }

    void PairWith(const TPlace& place, std::size_t index)
    {
        --judgementsLeft_;
        const TMatchRec& match = closest_[place.Word][index];
        const TRTAnsEntry& entry = *match.Entry;
        const int record = RecordOf(match);
        const int ownRecord = boundRecords_[place.Word];
        if (used_[entry.WordIndex] || !choices_.IsEntryAvailable(entry) || bounds_[place.Word][index] >= Unreachable ||
            freePlaces_[record] <= boundWordsLeft_[record] - (ownRecord == record))
            return;
        TPlace next{.Word = place.Word + 1,
                    .Inversions = place.Inversions + Inverts(place, index),
                    .Remaining = place.Remaining,
                    .Last = &match};
        const int decided = choices_.ChooseEntryBranches(entry, next.Remaining);
        const int wordsLeft = int(WordsLeft(next.Word));
        const TRank atBest{next.Inversions + bounds_[place.Word][index],
                           std::max(0, next.Remaining.Smallest - wordsLeft)};
        if (next.Remaining.Largest >= wordsLeft && (!best_ || atBest < bestRank_)) {
            used_[entry.WordIndex] = true;
            --freePlaces_[record];
            if (ownRecord != Unbound)
                --boundWordsLeft_[ownRecord];
            matches_.push_back(match);
            PairFrom(next);
            matches_.pop_back();
            if (ownRecord != Unbound)
                ++boundWordsLeft_[ownRecord];
            ++freePlaces_[record];
            used_[entry.WordIndex] = false;
        }
        choices_.UndoEntryChoices(entry, decided);
    }

    // As the matcher judges it, a pairing with fewer matches than extra or missing words is none.
    void Offer(const TPlace& place)
    {
        const TRank rank{place.Inversions, place.Remaining.Smallest};
        if (std::ssize(matches_) >= std::max(extra_, rank.Missing) && (!best_ || rank < bestRank_)) {
            best_ = matches_;
            bestRank_ = rank;
        }
    }

    TGroupChoices choices_;
    int judgementsLeft_;
    std::vector<std::vector<TMatchRec>> closest_; // of each segment
    int extra_;
    std::vector<std::vector<int>> bounds_;         // by segment and candidate
    std::vector<std::vector<std::size_t>> orders_; // by segment: its candidates by bound, then reading order
    std::vector<int> freePlaces_;                  // by word record: its entries not yet used
    std::vector<int> boundWordsLeft_;              // by word record: the words from here on that need one of them
    std::vector<int> boundRecords_;                // by segment: the record it needs, if only one will do
    TWordSet used_;
    std::vector<TMatchRec> matches_;
    std::optional<std::vector<TMatchRec>> best_;
    TRank bestRank_;
};

// Joins that cost less come first, unless the rank takes them as no cheaper, when the words out of order decide between
// them and each word alone.
std::optional<std::vector<TMatchRec>> FindUnorderedPairing(const TKorrAnswer& answer, const TCandidates& candidates,
                                                           int maxJudgements)
{
    TSegments alone = SegmentTypedWords(answer, candidates, Joining::None);
    TSegments joined = SegmentTypedWords(answer, candidates, Joining::WhereCheaper);
    if (joined.Joins == 0)
        return TUnorderedPairingSearch(answer, std::move(alone), maxJudgements).Best();
    const bool asCheap = joined.Cost.Rank() == alone.Cost.Rank();
    const TUnorderedPairingSearch withJoins(answer, std::move(joined), maxJudgements);
    if (withJoins.Best() && !asCheap)
        return withJoins.Best();
    const TUnorderedPairingSearch withoutJoins(answer, std::move(alone), maxJudgements);
    if (withoutJoins.Best() && (!withJoins.Best() || withoutJoins.BestRank() <= withJoins.BestRank()))
        return withoutJoins.Best();
    return withJoins.Best();
}

} // namespace

std::optional<std::vector<TMatchRec>> FindNearestPairing(const TKorrAnswer& answer, const TCandidates& candidates,
                                                         int maxJudgements)
{
    std::vector<TMatchRec> matches;
    if (TFlawlessSearch(answer, candidates).PairFrom(0, ContinuationsFrom(answer.Root().Head), matches))
        return matches;
    if (auto best = FindUnorderedPairing(answer, candidates, maxJudgements))
        return best;
    // A pairing with a join ranks above none.
    TSegments crowded = SegmentTypedWords(answer, candidates, Joining::WhereCrowded);
    if (crowded.Joins == 0)
        return std::nullopt;
    return TUnorderedPairingSearch(answer, std::move(crowded), maxJudgements).Best();
}
