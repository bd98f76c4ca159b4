#include "answers/FlawlessPairing.h"

#include <bitset>

namespace {

using TWordSet = std::bitset<TKorrAnswer::MaxWords>;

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
            if (!allowed.Words[index] || tried_[word][index] || match.Percent > 0 || match.IsKnownWrong())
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

} // namespace

std::optional<std::vector<TMatchRec>> FindFlawlessPairing(const TKorrAnswer& answer, const TCandidates& candidates)
{
    std::vector<TMatchRec> matches;
    if (!TFlawlessSearch(answer, candidates).PairFrom(0, ContinuationsFrom(answer.Root().Head), matches))
        return std::nullopt;
    return matches;
}
