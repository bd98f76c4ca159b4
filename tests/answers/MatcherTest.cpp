#include "answers/Matcher.h"

#include "Exercises.h"
#include "answers/AnswerCheck.h"
#include "base/VekClasses.h"

#include <gmock/gmock.h>

#include <random>

namespace {

// Answers of words that are easily taken for each other, each with one of the sentences that it accepts.
class TGenerator
{
public:
    struct TSample
    {
        std::string Answer;
        std::string Accepted;
    };

    int Below(int count) { return int(random_() % count); }

    std::string Shuffled(const std::string& sentence)
    {
        QStringList words = QString::fromStdString(sentence).split(' ', Qt::SkipEmptyParts);
        std::shuffle(words.begin(), words.end(), random_);
        return words.join(' ').toStdString();
    }

    // With one more word, which matches none.
    std::string WithExtraWord(const std::string& sentence)
    {
        QStringList words = QString::fromStdString(sentence).split(' ', Qt::SkipEmptyParts);
        words.insert(Below(int(words.size()) + 1), "zzz");
        return words.join(' ').toStdString();
    }

    std::string Word()
    {
        static constexpr std::array words = {"le", "la", "les", "de", "du", "des", "a", "il", "elle", "lelle", "dela"};
        return words[Below(words.size())];
    }

    TSample Answer(int parts)
    {
        TSample sample;
        for (int part = 0; part < parts; ++part) {
            const int wordings = 1 + Below(3);
            const int taken = Below(wordings);
            for (int index = 0; index < wordings; ++index) {
                const TSample wording = Sequence(0);
                sample.Answer += wording.Answer + (index + 1 < wordings ? "|" : "~");
                if (index == taken)
                    sample.Accepted += wording.Accepted;
            }
        }
        return sample;
    }

private:
    TSample Sequence(int depth)
    {
        TSample sample;
        for (int index = 0, count = 1 + Below(2); index < count; ++index) {
            if (depth < 3 && (index > 0 || depth == 0) && Below(3) == 0) {
                const TSample inner = Sequence(depth + 1);
                sample.Answer += "[" + inner.Answer + "]";
                sample.Accepted += Below(2) ? inner.Accepted : "";
            } else {
                const std::string word = Word() + " ";
                sample.Answer += word;
                sample.Accepted += word;
            }
        }
        return sample;
    }

    std::mt19937 random_;
};

// Judges every pairing there is, with no pruning at all.
class TFullSearch
{
public:
    TFullSearch(const TKorrAnswer& answer, const TCandidates& candidates, std::optional<TMatchInfo>& best)
        : answer_(answer), candidates_(candidates), best_(best), choices_(answer)
    {
        Advance(0, answer.Root().Counts, 0);
    }

private:
    void Advance(std::size_t word, TWordCounts remaining, int extra)
    {
        if (word == candidates_.size())
            return Judge({.Extra = extra, .Missing = remaining.Smallest, .HasFID = !answer_.FID().empty()});
        for (const TMatchRec& match : candidates_[word]) {
            if (std::ranges::count(matches_, match.Entry, &TMatchRec::Entry) ||
                !choices_.IsEntryAvailable(*match.Entry))
                continue;
            TWordCounts after = remaining;
            const int decided = choices_.ChooseEntryBranches(*match.Entry, after);
            matches_.push_back(match);
            Advance(match.LastWord + 1, after, extra);
            matches_.pop_back();
            choices_.UndoEntryChoices(*match.Entry, decided);
        }
        Advance(word + 1, remaining, extra + 1);
    }

    void Judge(TMatchScore score)
    {
        const int count = int(matches_.size());
        for (int index = 0; index < count; ++index) {
            score.AveragePercent += matches_[index].Percent;
            score.Inversions +=
                index > 0 && matches_[index - 1].Entry->ReadingOrder > matches_[index].Entry->ReadingOrder;
        }
        score.AveragePercent /= std::max(count, 1);
        if (count >= std::max(score.Extra, score.Missing) && (!best_ || Beats(score, best_->Score)))
            best_ = {&answer_, matches_, score};
    }

    static bool Beats(const TMatchScore& a, const TMatchScore& b)
    {
        if (a.Extra != b.Extra || a.AveragePercent != b.AveragePercent)
            return std::tie(a.Extra, a.AveragePercent) < std::tie(b.Extra, b.AveragePercent);
        return !(a.HasFID > b.HasFID && a.Missing > b.Missing) &&
               std::tie(a.Inversions, a.Missing, a.HasFID) < std::tie(b.Inversions, b.Missing, b.HasFID);
    }

    const TKorrAnswer& answer_;
    const TCandidates& candidates_;
    std::optional<TMatchInfo>& best_;
    TGroupChoices choices_;
    std::vector<TMatchRec> matches_;
};

std::vector<std::pair<int, const TRTAnsEntry*>> PairsOf(const std::optional<TMatchInfo>& pairing)
{
    std::vector<std::pair<int, const TRTAnsEntry*>> pairs;
    for (const TMatchRec& match : pairing.value_or(TMatchInfo()).Matches)
        pairs.emplace_back(match.FirstWord, match.Entry);
    return pairs;
}

TEST(Matcher, AcceptsEverySentenceOfGeneratedAnswers)
{
    TGenerator generator;
    for (int round = 0; round < 750; ++round) {
        const auto [answer, accepted] = generator.Answer(1 + round % 25);
        const std::string other = generator.Answer(3).Answer;
        const TExerciseData data = ParseForChecking(ExerciseText(other + "fin.&" + answer + "fin."));
        const auto results = CheckSentences({{"#01", accepted + "fin."}}, data.Sentences, EvaluationOptions);
        ASSERT_EQ(results.at(0).Message, "Terrific") << answer << " / " << accepted;
        ASSERT_EQ(results[0].Corrected, accepted + "fin.");
    }
}

TEST(Matcher, PrunesNothingThatAFullSearchWouldChoose)
{
    TGenerator generator;
    for (int round = 0; round < 1500; ++round) {
        const std::string first = generator.Answer(2).Answer;
        const std::string answers = first + (round % 2 ? "&E1=" : "&") + generator.Answer(3).Answer;
        std::string text;
        for (int count = 1 + round % 6; count > 0; --count)
            text += generator.Below(6) ? generator.Word() + " " : "zzz ";

        const TExerciseData data = ParseForChecking(ExerciseText(answers));
        const TTypedText typed(text);
        TCandidateFinder finder(typed, data.Sentences[0].Dictionary, false, false);
        std::optional<TMatchInfo> pruned, full;
        for (const auto& answer : data.Sentences[0].CheckingAnswers) {
            SearchBestMatch(*answer, finder.Find(*answer), pruned);
            TFullSearch(*answer, finder.Find(*answer), full);
        }
        ASSERT_EQ(PairsOf(pruned), PairsOf(full)) << answers << " / " << text;
    }
}

// Also in the wrong order, when every word is right, or all but one that matches none.
TEST(Matcher, RanksARightSentenceTheSameWhenItsJudgementsRunOut)
{
    TGenerator generator;
    for (int round = 0; round < 1500; ++round) {
        const auto [text, accepted] = generator.Answer(4);
        const bool inOrder = round % 3 == 0;
        std::string typedText = inOrder ? accepted : generator.Shuffled(accepted);
        if (round % 3 == 2)
            typedText = generator.WithExtraWord(typedText);
        const TExerciseData data = ParseForChecking(ExerciseText(text));
        const TKorrAnswer& answer = *data.Sentences[0].CheckingAnswers[0];
        const TTypedText typed(typedText);
        const TCandidates candidates = TCandidateFinder(typed, data.Sentences[0].Dictionary, false, false).Find(answer);

        std::optional<TMatchInfo> bounded, unbounded;
        SearchBestMatch(answer, candidates, bounded, round % 10);
        SearchBestMatch(answer, candidates, unbounded, std::numeric_limits<int>::max());
        ASSERT_EQ(bounded.value().Score, unbounded.value().Score) << text << " / " << typedText;
        if (inOrder) {
            ASSERT_EQ(bounded->Score, TMatchScore()) << text << " / " << typedText;
            ASSERT_EQ(PairsOf(bounded), PairsOf(unbounded)) << text << " / " << typedText;
        }
    }
}

} // namespace
