// The index-card box at the edges of its compartments, and what each kind of answer does to a card.
#include "support/plan/PlanCourse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAreArray;

namespace {

// Enough for the fourth compartment to be full.
constexpr int CourseWords = 700;
constexpr int Compartments = 5;
constexpr int None = -1;

class CardBox : public testing::Test
{
protected:
    CardBox() { host.Plan = &plan; }

    // A box whose pool holds every word of the course.
    void FillPool()
    {
        TPlanCourse::Build(plan, WordFolders());
        box = plan.FindNodeByID(52)->FirstChild();
        plan.SetSelected(*plan.FindNodeByID(53), true);
        plan.InsertInCompartment(*box);
        plan.ClearSelection();
    }

    // Deals the pool's words in order into the compartments, and leaves that many words of the pool in none.
    void Deal(const std::array<int, Compartments>& cards, int suggested, int free)
    {
        for (int position = 0; position < Compartments; ++position) {
            plan.DeleteChildren(*box->Child(position));
            box->Child(position)->Proxy.Suggestion = position == suggested;
        }
        int next = Compartments;
        for (int position = 0; position < Compartments; ++position) {
            for (int card = 0; card < cards.at(std::size_t(position)); ++card)
                plan.CopyTo(*box->Child(next++), *box->Child(position), AttachMode::AddChildLast,
                            TSagiPlan::CopyMode::Verbatim);
        }
        while (box->ChildCount() > next + free)
            plan.DeleteNode(*box->Child(box->ChildCount() - 1));
    }

    std::vector<int> Counts() const
    {
        std::vector<int> counts;
        for (int position = 0; position < Compartments; ++position)
            counts.push_back(box->Child(position)->ChildCount());
        return counts;
    }

    std::vector<int> Suggested() const
    {
        std::vector<int> suggested;
        for (int position = 0; position < Compartments; ++position) {
            if (box->Child(position)->Proxy.Suggestion)
                suggested.push_back(position);
        }
        return suggested;
    }

    // The position of the compartment that holds the word's card.
    int CardPosition(int word) const
    {
        for (int position = 0; position < Compartments; ++position) {
            if (plan.FindChildByID(box->Child(position), word))
                return position;
        }
        return None;
    }

    TPlanCourse course{2, CourseWords};
    TMemoryPlanHost host;
    TSagiPlan plan{host};
    TPlanNode* box = nullptr;
};

} // namespace

// Compartments hold 40, 80, 160, 320 and 640 cards, one sitting of 40 fewer while suggested. The fourth compartment
// down to the second is suggested once full; otherwise the first is topped up to a sitting and suggested.
TEST_F(CardBox, SuggestsTheHighestFullCompartmentOrTopsUpTheFirst)
{
    const struct
    {
        std::array<int, Compartments> before;
        int suggested;
        int free;
        std::array<int, Compartments> after;
        int suggestedAfter;
    } cases[] = {
        {{35, 0, 0, 0, 0}, None, 10, {40, 0, 0, 0, 0}, 0},
        {{35, 0, 0, 0, 0}, None, 3, {38, 0, 0, 0, 0}, 0},
        {{40, 0, 0, 0, 0}, None, 10, {40, 0, 0, 0, 0}, 0},
        {{0, 80, 0, 0, 0}, None, 10, {0, 80, 0, 0, 0}, 1},
        {{0, 79, 0, 0, 0}, None, 10, {10, 79, 0, 0, 0}, 0},
        // Suggested, it stays so until it holds fewer than 40.
        {{10, 40, 0, 0, 0}, 1, 10, {10, 40, 0, 0, 0}, 1},
        {{10, 39, 0, 0, 0}, 1, 10, {20, 39, 0, 0, 0}, 0},
        {{0, 80, 0, 320, 0}, None, 10, {0, 80, 0, 320, 0}, 3},
        {{0, 0, 130, 0, 0}, 2, 10, {0, 0, 130, 0, 0}, 2},
        {{0, 0, 130, 0, 0}, None, 10, {10, 0, 130, 0, 0}, 0},
        // The last compartment is never suggested for being full, nor when it holds every card.
        {{0, 0, 0, 0, 640}, None, 0, {0, 0, 0, 0, 640}, None},
        {{0, 0, 0, 0, 3}, 4, 0, {0, 0, 0, 0, 3}, None},
        // With nothing to deal, the first compartment that holds cards.
        {{0, 0, 2, 0, 1}, None, 0, {0, 0, 2, 0, 1}, 2},
        {{0, 0, 0, 0, 0}, 3, 0, {0, 0, 0, 0, 0}, None},
    };
    for (const auto& [before, suggested, free, after, suggestedAfter] : cases) {
        SCOPED_TRACE(testing::PrintToString(before) + " suggested " + std::to_string(suggested));
        FillPool();
        Deal(before, suggested, free);
        plan.RefillIndexCardBox(box);
        EXPECT_THAT(Counts(), ElementsAreArray(after));
        EXPECT_EQ(Suggested(), suggestedAfter == None ? std::vector<int>() : std::vector{suggestedAfter});
    }
}

// One with fewer compartments, as a plan file may hold, is left as it is.
TEST_F(CardBox, WithoutAllItsCompartmentsIsNotRefilled)
{
    FillPool();
    Deal({35, 0, 0, 0, 0}, None, 10);
    plan.DeleteNode(*box->Child(Compartments - 1));
    plan.RefillIndexCardBox(box);
    EXPECT_EQ(box->FirstChild()->ChildCount(), 35);
}

TEST_F(CardBox, AnAnswerGradesTheWordOnceAndMovesItsCardByItsKind)
{
    FillPool();
    const int word = box->FirstChild()->FirstChild()->ID();
    const TNodeProxy3& master = plan.FindChildByID(plan.FindNodeByID(54), word)->Proxy;
    const TNodeProxy3& poolWord = plan.FindChildByID(box, word)->Proxy;
    const struct
    {
        int score;
        WordResultKind kind;
        int sum; // of the answer's kind
        int corrections;
        int position;
        int answered;
        int right;
    } answers[] = {
        // Half right on a word without a result is a result of its own, and moves the card up like a right one.
        {50, WordResultKind::Content, 50, 1, 1, 1, 0},         {50, WordResultKind::Content, 50, 1, 2, 2, 0},
        {100, WordResultKind::Pronunciation, 100, 1, 2, 2, 0}, {75, WordResultKind::Content, 100, 2, 3, 3, 1},
        {0, WordResultKind::Content, 50, 3, 0, 4, 1},          {0, WordResultKind::Content, 0, 4, 0, 5, 1},
        {100, WordResultKind::Dictation, 100, 1, 1, 6, 2},     {100, WordResultKind::Dictation, 100, 2, 2, 7, 3},
        {100, WordResultKind::Dictation, 100, 3, 3, 8, 4},     {100, WordResultKind::Dictation, 100, 4, 4, 9, 5},
        {100, WordResultKind::Dictation, 100, 5, 4, 10, 6},
    };
    for (const auto& [score, kind, sum, corrections, position, answered, right] : answers) {
        SCOPED_TRACE(testing::Message() << score << " of kind " << int(kind) << " answered " << answered);
        const TPlanNode& card = *plan.FindChildByID(box->Child(CardPosition(word)), word);
        plan.StoreWordResult(card.Key().ParentID, word, score, kind);
        plan.ApplyPendingMove();
        const auto [groupSum, groupCorrections] =
            kind == WordResultKind::Content ? std::pair(master.ContentResultSum, master.ContentCorrectionCount)
            : kind == WordResultKind::Pronunciation
                ? std::pair(master.PronunciationResultSum, master.PronunciationCorrectionCount)
                : std::pair(master.DictationResultSum, master.DictationCorrectionCount);
        EXPECT_EQ(groupSum, sum);
        EXPECT_EQ(groupCorrections, corrections);
        EXPECT_EQ(CardPosition(word), position);
        EXPECT_EQ(poolWord.CompartmentNumber, position + 1);
        EXPECT_TRUE(poolWord.HasResultsOf(master));
        EXPECT_EQ(box->Proxy.AnsweredCount, answered);
        EXPECT_EQ(box->Proxy.RightCount, right);
    }
}

// Only the global dictionary's node of a word holds its results: a card whose word has none there is not graded.
TEST_F(CardBox, ACardWithoutItsWordInTheDictionaryIsNotGraded)
{
    FillPool();
    const TPlanNode& card = *box->FirstChild()->FirstChild();
    plan.DeleteNode(*plan.FindChildByID(plan.FindNodeByID(54), card.ID()));
    plan.StoreWordResult(card.Key().ParentID, card.ID(), 100, WordResultKind::Content);
    plan.ApplyPendingMove();
    EXPECT_EQ(card.Proxy.ContentAvailableCount, 0);
    EXPECT_EQ(card.Parent(), box->FirstChild());
    EXPECT_EQ(box->Proxy.AnsweredCount, 0);
}
