#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "frame/navigation/Navigator.h"
#include "plan/model/SagiPlan.h"
#include "support/containers/ContainerWriter.h"
#include "support/plan/PlanCourse.h"

#include <gtest/gtest.h>

namespace {

struct Navigator : testing::Test
{
    void StandOn(int id, TApplicationState state)
    {
        TPlanNode* node = Plan.FindNodeByID(id);
        Plan.SelectNode(node->Key().ParentID, id);
        FrameState().CurrentParentID = node->Key().ParentID;
        FrameState().CurrentNodeID = id;
        FrameState().ApplicationState = state;
    }

    static std::pair<int, TApplicationState> Place()
    {
        return {FrameState().CurrentNodeID, FrameState().ApplicationState};
    }

    TPlanCourse Course;
    TMemoryPlanHost Host;
    TSagiPlan Plan{Host};
    TNavigator Subject{Plan};
};

} // namespace

TEST_F(Navigator, FollowsResultCodes)
{
    constexpr int first = GrammarExercise, last = GrammarExercise + 2;
    TPlanCourse::Build(Plan, Folder(210, "", Exercises(first, 1)) + Folder(220, "", Exercises(first + 1, 1)) +
                                 Folder(230, R"(AutoDescend="True")", Exercises(last, 1)));
    Plan.SetSubtreeExpanded(*Plan.GetFirstPlanNode(), true);
    Plan.SetDisabled(*Plan.FindNodeByID(220), true);
    const struct
    {
        int From;
        ResultCode Result;
        int To;
        TApplicationState State;
    } cases[] = {
        {1, ResultCode(210), 210, asFolder},          {210, ResultCode(first), first, asExercise},
        {210, ResultCode(999), 1, asFolder},          {first, ResultCode::Up, 210, asFolder},
        {first, ResultCode::Next, last, asExercise},  {last, ResultCode::Next, last, asExercise},
        {first, ResultCode::Previous, 210, asFolder}, {1, ResultCode::Previous, 1, asFolder},
        {last, ResultCode::FirstNode, 1, asFolder},   {210, ResultCode::BuildFromQuery, 210, asFolder},
        {first, ResultCode::Close, first, asClose},   {210, ResultCode(42), 210, asClose},
    };
    for (const auto& [from, result, to, state] : cases) {
        Plan.SetSubtreeExpanded(*Plan.GetFirstPlanNode(), true);
        StandOn(from, from >= first ? asExercise : asFolder);
        Subject.FollowResult(result);
        EXPECT_EQ(Place(), std::pair(to, state)) << from << " with " << int(result);
    }
}

// A unit that ends with a test and the locked unit that the test opens, and a unit that starts with a locked one.
TEST_F(Navigator, PassesOverALockedFolderAtEitherEndOfItsFolder)
{
    constexpr int test = 212, locked = 215, afterwards = 230, opening = 240, lockedFirst = 245;
    constexpr int firstOfOpening = GrammarExercise + 3;
    TPlanCourse::Build(
        Plan,
        Folder(210, "",
               Exercises(GrammarExercise, 1) + Folder(test) + Folder(locked, "", Exercises(GrammarExercise + 1, 1))) +
            Folder(afterwards, "", Exercises(GrammarExercise + 2, 1)) +
            Folder(opening, "",
                   Folder(lockedFirst, "", Exercises(GrammarExercise + 4, 1)) + Exercises(firstOfOpening, 1)));
    for (const int id : {locked, lockedFirst}) {
        Plan.SetDisabled(*Plan.FindNodeByID(id), true);
        Plan.SetExpanded(*Plan.FindNodeByID(id), false);
    }
    Plan.SetExpanded(*Plan.GetFirstPlanNode(), true);
    for (const int id : {210, afterwards, opening})
        Plan.SetExpanded(*Plan.FindNodeByID(id), true);

    StandOn(test, asFolder);
    Subject.FollowResult(ResultCode::Next);
    EXPECT_EQ(Place(), std::pair(afterwards, asFolder));
    StandOn(firstOfOpening, asExercise);
    Subject.FollowResult(ResultCode::Previous);
    EXPECT_EQ(Place(), std::pair(opening, asFolder));
}

TEST_F(Navigator, StartsAtTheStoredNodeOrTheFirstOne)
{
    TPlanCourse::Build(Plan, Folder(210, R"(AutoDescend="True")", Exercises(GrammarExercise, 1)));
    Plan.SetSubtreeExpanded(*Plan.GetFirstPlanNode(), true);
    LearnerOptions().SavedParentID = 1;
    LearnerOptions().SavedNodeID = 210;
    Subject.ChooseFirstNode();
    EXPECT_EQ(Place(), std::pair(GrammarExercise, asExercise));

    LearnerOptions().SavedNodeID = 777;
    Subject.ChooseFirstNode();
    EXPECT_EQ(Place(), std::pair(1, asFolder));
}

TEST_F(Navigator, LeadsThroughTheCardsOfACompartment)
{
    TPlanCourse::Build(Plan, Folder(210));
    TPlanNode& box = Plan.AddChild(*Plan.GetFirstPlanNode(), TNodeProxy3(inWordFolder, 300));
    TPlanNode& compartment = Plan.AddChild(box, TNodeProxy3(inWordFolder, 301));
    compartment.Proxy.DictionaryCompartment = true;
    for (const int word : {FirstWord, FirstWord + 1})
        Plan.AddChild(compartment, TNodeProxy3(inWord, word));
    const auto card = [&](int index) { return compartment.Child(index)->ID(); };

    StandOn(301, asWordFolder);
    Subject.FollowResult(ResultCode::WordTranslation);
    EXPECT_EQ(Place(), std::pair(card(0), asWordTranslation));
    Subject.FollowResult(ResultCode::Next);
    EXPECT_EQ(Place(), std::pair(card(1), asWordTranslation));
    Subject.RememberPlace();
    EXPECT_EQ(LearnerOptions().SavedNodeID, 301);
    Subject.FollowResult(ResultCode::Next);
    EXPECT_EQ(Place(), std::pair(300, asWordFolder));
}

// Dictation passes over the cards that have nothing to be heard; the other modes take every card.
TEST_F(Navigator, DictatesOnlyTheCardsWithAudio)
{
    TTableWriter dictionary =
        MakeTable("_DCT", "ID LANGUAGE WORD$ WORDLEVEL CONTENTFEATURES$ PRIMARYTRANSLATION_FRENCH$ MEDIA_M$");
    const QString media[] = {"SAY.MP3", "", "SAY.MP3", ""};
    for (int i = 0; i < std::ssize(media); ++i)
        dictionary.Row({FirstWord + i, LANG_ENGLISH, QString("word%1").arg(i), 2, "91002", "mot", media[i]});
    Course.Patch(TContainerWriter().Add(dictionary));
    Course.ReopenDictionary();
    TPlanCourse::Build(Plan, Folder(210));
    TPlanNode& box = Plan.AddChild(*Plan.GetFirstPlanNode(), TNodeProxy3(inWordFolder, 300));
    TPlanNode& compartment = Plan.AddChild(box, TNodeProxy3(inWordFolder, 301));
    compartment.Proxy.DictionaryCompartment = true;
    for (int i = 0; i < std::ssize(media); ++i)
        Plan.AddChild(compartment, TNodeProxy3(inWord, FirstWord + i));

    const struct
    {
        int From;
        TApplicationState Mode;
        std::pair<int, TApplicationState> To;
    } cases[] = {
        {FirstWord, asWordDictation, {FirstWord + 2, asWordDictation}},
        {FirstWord + 2, asWordDictation, {300, asWordFolder}},
        {FirstWord, asWordMemorize, {FirstWord + 1, asWordMemorize}},
        {FirstWord + 2, asWordTranslation, {FirstWord + 3, asWordTranslation}},
    };
    for (const auto& [from, mode, to] : cases) {
        StandOn(from, mode);
        Subject.FollowResult(ResultCode::Next);
        EXPECT_EQ(Place(), to) << from << " in " << int(mode);
    }
}

// The parent half of the key says where "up" leads, also once the node itself is gone from the plan.
TEST_F(Navigator, GoesUpByTheParentHalfOfTheKey)
{
    constexpr int first = GrammarExercise;
    TPlanCourse::Build(Plan, Folder(210, "", Exercises(first, 1)) + Folder(220, "", Exercises(first + 1, 1)));
    Plan.SetSubtreeExpanded(*Plan.GetFirstPlanNode(), true);
    const struct
    {
        TPlanNodeKey From;
        TPlanNodeKey To;
    } cases[] = {
        {{220, first + 1}, {1, 220}},
        {{220, 999}, {1, 220}},
        {{777, 999}, {0, 1}},
        {{0, 1}, {0, 1}},
    };
    for (const auto& [from, to] : cases) {
        FrameState().CurrentParentID = from.ParentID;
        FrameState().CurrentNodeID = from.ID;
        FrameState().ApplicationState = asExercise;
        Subject.FollowResult(ResultCode::Up);
        EXPECT_EQ(std::pair(FrameState().CurrentParentID, FrameState().CurrentNodeID), std::pair(to.ParentID, to.ID))
            << from.ParentID << "/" << from.ID;
        EXPECT_EQ(FrameState().ApplicationState, asFolder);
    }
}

// Only a screen's place is worth returning to; a close from between screens keeps the one remembered before.
TEST_F(Navigator, ClosesFromAStateWithoutAScreenWhereverTheCodeLeads)
{
    TPlanCourse::Build(Plan, Folder(210, "", Exercises(GrammarExercise, 2)));
    Plan.SetSubtreeExpanded(*Plan.GetFirstPlanNode(), true);
    for (const ResultCode result : {ResultCode::Next, ResultCode::Close, ResultCode(210)}) {
        LearnerOptions().SavedParentID = 210;
        LearnerOptions().SavedNodeID = GrammarExercise;
        LearnerOptions().SavedState = asExercise;
        StandOn(210, asSetup);
        Subject.FollowResult(result);
        EXPECT_EQ(Place(), std::pair(210, asClose)) << int(result);
        EXPECT_EQ(std::tuple(LearnerOptions().SavedParentID, LearnerOptions().SavedNodeID, LearnerOptions().SavedState),
                  std::tuple(210, GrammarExercise, asExercise))
            << int(result);
    }
}
