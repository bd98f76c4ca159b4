#include "answers/Matcher.h"

#include "answers/FlawlessPairing.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace {

auto Rank(const TMatchScore& score)
{
    return std::tie(score.Extra, score.AveragePercent, score.Inversions, score.Missing, score.KnownWrong, score.HasFID);
}

// A known wrong answer does not win by its word order when it also lacks more words.
bool IsFarFetchedWrongAnswer(const TMatchScore& score, const TMatchScore& best)
{
    return score.Extra == best.Extra && score.AveragePercent == best.AveragePercent && score.HasFID > best.HasFID &&
           score.Missing > best.Missing;
}

// The best that the typed words from some word on could do if every candidate were always available.
struct TOutlook
{
    int Extra = 0;
    int PercentSum = 0; // of the pairings with that few extra words
    int Joined = 0;     // the most words that can go into the match of a word before them
};

std::vector<TOutlook> BuildOutlooks(const TCandidates& candidates)
{
    std::vector<TOutlook> outlooks(candidates.size() + 1);
    for (int word = int(candidates.size()) - 1; word >= 0; --word) {
        TOutlook& outlook = outlooks[word] = outlooks[word + 1];
        ++outlook.Extra;
        for (const TMatchRec& match : candidates[word]) {
            const TOutlook& rest = outlooks[match.LastWord + 1];
            std::tie(outlook.Extra, outlook.PercentSum) = std::min(
                std::pair(outlook.Extra, outlook.PercentSum), std::pair(rest.Extra, rest.PercentSum + match.Percent));
            outlook.Joined = std::max(outlook.Joined, rest.Joined + match.LastWord - word);
        }
    }
    return outlooks;
}

// A pairing of the typed words in front of NextWord.
struct TMatchState
{
    int NextWord = 0;
    int MatchCount = 0;
    int PercentSum = 0;
    int LastReadingOrder = 0;
    TWordCounts Remaining;
    TMatchScore Score; // without its average and its missing words

    void Add(const TMatchRec& match)
    {
        if (match.Entry->ReadingOrder < LastReadingOrder)
            ++Score.Inversions;
        if (match.IsKnownWrong()) {
            ++Score.KnownWrong;
        } else {
            Score.Marked += match.Entry->Flags.Has(TokenFlag::Marked);
            Score.Errored += !match.Errors.IsEmpty();
        }
        NextWord = match.LastWord + 1;
        ++MatchCount;
        PercentSum += match.Percent;
        LastReadingOrder = match.Entry->ReadingOrder;
    }

    void AddExtraWords(int count)
    {
        Score.Extra += count;
        NextWord += count;
    }
};

class TPairingSearch
{
public:
    TPairingSearch(const TKorrAnswer& answer, const TCandidates& candidates, std::optional<TMatchInfo>& best,
                   int maxJudgements)
        : answer_(answer), candidates_(candidates), best_(best), judgementsLeft_(maxJudgements),
          outlooks_(BuildOutlooks(candidates)), choices_(answer), matches_(candidates.size())
    {}

    void Run()
    {
        TMatchState start{.Remaining = answer_.Root().Counts};
        start.Score.HasFID = !answer_.FID().empty();
        Advance(start);
        if (judgementsLeft_ <= 0)
            OfferNearestPairing(start);
    }

private:
    int WordsLeft(const TMatchState& state) const { return int(candidates_.size()) - state.NextWord; }

    // The next typed word tries each of its candidates, and lastly being extra.
    void Advance(TMatchState state)
    {
        for (; judgementsLeft_ > 0; state.AddExtraWords(1)) {
            --judgementsLeft_;
            if (WordsLeft(state) == 0)
                return Offer(state);
            if (!EvaluateMatchState(state) || !CanBeatBest(state))
                return;
            for (const TMatchRec& match : candidates_[state.NextWord]) {
                if (!used_[match.Entry->WordIndex] && choices_.IsEntryAvailable(*match.Entry))
                    AdvanceWith(match, state);
            }
        }
    }

    void AdvanceWith(const TMatchRec& match, TMatchState state)
    {
        const TRTAnsEntry& entry = *match.Entry;
        used_[entry.WordIndex] = true;
        const int decided = choices_.ChooseEntryBranches(entry, state.Remaining);
        matches_[state.MatchCount] = match;
        state.Add(match);
        if (state.Remaining.Largest == 0)
            state.AddExtraWords(WordsLeft(state));
        Advance(state);
        choices_.UndoEntryChoices(entry, decided);
        used_[entry.WordIndex] = false;
    }

    // The score if all words that are left, but for `extra` of them, find a match and add `percentSum` between them.
    // Nothing if the pairing would then have fewer matches than extra or missing words.
    std::optional<TMatchScore> ReachableScore(const TMatchState& state, int extra = 0, int percentSum = 0) const
    {
        const int matchable = WordsLeft(state) - extra;
        const int matchCount = state.MatchCount + std::min(matchable, state.Remaining.Largest);
        TMatchScore score = state.Score;
        score.Extra += extra;
        score.Missing = std::max(0, state.Remaining.Smallest - matchable);
        if (matchCount < std::max(score.Extra, score.Missing))
            return std::nullopt;
        score.AveragePercent = matchCount == 0 ? 0 : (state.PercentSum + percentSum) / matchCount;
        return score;
    }

    // The state's score, if it is better than the best.
    std::optional<TMatchScore> EvaluateMatchState(const TMatchState& state) const
    {
        const auto score = ReachableScore(state);
        if (score && best_ && (Rank(*score) >= Rank(best_->Score) || IsFarFetchedWrongAnswer(*score, best_->Score)))
            return std::nullopt;
        return score;
    }

    // Cuts only branches in which no pairing would be accepted, so it changes no result.
    bool CanBeatBest(const TMatchState& state) const
    {
        const TOutlook& outlook = outlooks_[state.NextWord];
        const int extra = std::max(outlook.Extra, WordsLeft(state) - outlook.Joined - state.Remaining.Largest);
        const bool noExtraToSpare = best_ && state.Score.Extra + outlook.Extra == best_->Score.Extra;
        const auto score = ReachableScore(state, extra, noExtraToSpare ? outlook.PercentSum : 0);
        return score && (!best_ || Rank(*score) < Rank(best_->Score));
    }

    void Offer(const TMatchState& state)
    {
        if (const auto score = EvaluateMatchState(state))
            best_ = {&answer_, {matches_.begin(), matches_.begin() + state.MatchCount}, *score};
    }

    void OfferNearestPairing(TMatchState state)
    {
        auto nearest = FindNearestPairing(answer_, candidates_, MaxNearestJudgements);
        if (!nearest)
            return;
        matches_ = std::move(*nearest);
        for (const TMatchRec& match : matches_) {
            choices_.ChooseEntryBranches(*match.Entry, state.Remaining);
            state.AddExtraWords(match.FirstWord - state.NextWord);
            state.Add(match);
        }
        state.AddExtraWords(WordsLeft(state));
        Offer(state);
    }

    const TKorrAnswer& answer_;
    const TCandidates& candidates_;
    std::optional<TMatchInfo>& best_;
    int judgementsLeft_;
    std::vector<TOutlook> outlooks_; // by typed word
    TGroupChoices choices_;
    std::array<bool, TKorrAnswer::MaxWords> used_{};
    std::vector<TMatchRec> matches_; // the first MatchCount belong to the current state
};

} // namespace

void SearchBestMatch(const TKorrAnswer& answer, const TCandidates& candidates, std::optional<TMatchInfo>& best,
                     int maxJudgements)
{
    TPairingSearch(answer, candidates, best, maxJudgements).Run();
}
