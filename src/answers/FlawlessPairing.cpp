#include "answers/FlawlessPairing.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <numeric>

namespace {

using TWordSet = std::bitset<TKorrAnswer::MaxWords>;

// The blank between two typed words costs, so such a match covers one.
bool IsFlawless(const TMatchRec& match)
{
    return match.Percent == 0 && !match.IsKnownWrong() && match.FirstWord == match.LastWord;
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

bool IsInversion(const TMatchRec& before, const TMatchRec& after)
{
    return before.Entry->ReadingOrder > after.Entry->ReadingOrder;
}

// Out of order, how the rest pairs up depends on the words already used, so this search branches. Each word first
// tries the candidates that keep the order, then those that leave the fewest inversions from there on, the earliest
// first: so a good pairing comes early and cuts the branches that cannot beat it.
class TUnorderedFlawlessSearch
{
public:
    TUnorderedFlawlessSearch(const TKorrAnswer& answer, const TCandidates& candidates, int maxJudgements)
        : choices_(answer), judgementsLeft_(maxJudgements), flawless_(candidates.size()), orders_(candidates.size())
    {
        for (std::size_t word = 0; word < candidates.size(); ++word)
            std::ranges::copy_if(candidates[word], std::back_inserter(flawless_[word]), IsFlawless);
        BuildInversionBounds();
        OrderCandidates();
        PairFrom({.Remaining = answer.Root().Counts});
    }

    std::optional<std::vector<TMatchRec>> Best() const { return best_; }

private:
    static constexpr int Unreachable = std::numeric_limits<int>::max() / 2;

    // The words before `Word` are paired.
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

    std::size_t WordsLeft(std::size_t word) const { return flawless_.size() - word; }

    // The fewest inversions from a candidate to the end, if every word were free to take any of its candidates.
    void BuildInversionBounds()
    {
        bounds_.resize(flawless_.size());
        for (std::size_t word = flawless_.size(); word-- > 0;) {
            for (const TMatchRec& match : flawless_[word]) {
                const std::size_t next = match.LastWord + 1;
                int bound = WordsLeft(next) == 0 ? 0 : Unreachable;
                for (std::size_t index = 0; WordsLeft(next) > 0 && index < flawless_[next].size(); ++index)
                    bound = std::min(bound, bounds_[next][index] + IsInversion(match, flawless_[next][index]));
                bounds_[word].push_back(bound);
            }
        }
    }

    void OrderCandidates()
    {
        for (std::size_t word = 0; word < flawless_.size(); ++word) {
            std::vector<std::size_t>& order = orders_[word];
            order.resize(flawless_[word].size());
            std::iota(order.begin(), order.end(), 0);
            std::ranges::sort(order, {}, [&](std::size_t index) {
                return std::pair(bounds_[word][index], flawless_[word][index].Entry->ReadingOrder);
            });
        }
    }

    bool Inverts(const TPlace& place, std::size_t index) const
    {
        return place.Last && IsInversion(*place.Last, flawless_[place.Word][index]);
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
        const TMatchRec& match = flawless_[place.Word][index];
        const TRTAnsEntry& entry = *match.Entry;
        if (used_[entry.WordIndex] || !choices_.IsEntryAvailable(entry) || bounds_[place.Word][index] >= Unreachable)
            return;
        TPlace next{.Word = std::size_t(match.LastWord + 1),
                    .Inversions = place.Inversions + Inverts(place, index),
                    .Remaining = place.Remaining,
                    .Last = &match};
        const int decided = choices_.ChooseEntryBranches(entry, next.Remaining);
        const int wordsLeft = int(WordsLeft(next.Word));
        const TRank atBest{next.Inversions + bounds_[place.Word][index],
                           std::max(0, next.Remaining.Smallest - wordsLeft)};
        if (next.Remaining.Largest >= wordsLeft && (!best_ || atBest < bestRank_)) {
            used_[entry.WordIndex] = true;
            matches_.push_back(match);
            PairFrom(next);
            matches_.pop_back();
            used_[entry.WordIndex] = false;
        }
        choices_.UndoEntryChoices(entry, decided);
    }

    // As the matcher judges it, a pairing with fewer matches than missing words is none.
    void Offer(const TPlace& place)
    {
        const TRank rank{place.Inversions, place.Remaining.Smallest};
        if (std::ssize(matches_) >= rank.Missing && (!best_ || rank < bestRank_)) {
            best_ = matches_;
            bestRank_ = rank;
        }
    }

    TGroupChoices choices_;
    int judgementsLeft_;
    std::vector<std::vector<TMatchRec>> flawless_; // by typed word
    std::vector<std::vector<int>> bounds_;         // by typed word and flawless candidate
    std::vector<std::vector<std::size_t>> orders_; // by typed word: its candidates by bound, then reading order
    TWordSet used_;
    std::vector<TMatchRec> matches_;
    std::optional<std::vector<TMatchRec>> best_;
    TRank bestRank_;
};

} // namespace

std::optional<std::vector<TMatchRec>> FindFlawlessPairing(const TKorrAnswer& answer, const TCandidates& candidates,
                                                          int maxJudgements)
{
    std::vector<TMatchRec> matches;
    if (TFlawlessSearch(answer, candidates).PairFrom(0, ContinuationsFrom(answer.Root().Head), matches))
        return matches;
    return TUnorderedFlawlessSearch(answer, candidates, maxJudgements).Best();
}
