// A learner at the real Player puts an exam together and plans a course. What was built is read from the stored plan.

#include "base/stores/ChunkStore.h"
#include "coursedata/course/UnitList.h"
#include "platform/core/Format.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/plan/PlanCourse.h"
#include "support/player/PlayerRun.h"

#include <gmock/gmock.h>

using namespace TinyCourse;

namespace {

constexpr int TrainerFolder = 1050;
constexpr int Trainer = 1051;
constexpr int QueryFolder = 1060;
constexpr int Query = 1061;

// In the classic layout, inside the frame: the first tile of the course's four and of a folder's one, the first
// lesson and category of the trainer, its count bar, and the bar's next button.
constexpr TPoint FirstOfFour{173, 210};
constexpr int TileStep = 226;
constexpr TPoint FirstTile{173, 290};
constexpr TPoint FirstLesson{89, 180};
constexpr TPoint FirstCategory{89, 317};
constexpr TPoint CountBar{86, 522};
constexpr TPoint NextButton{787, 9};

constexpr int ExerciseSeconds = 120;

std::string Content()
{
    return Folder(TrainerFolder, R"(NAME="Your exam")", "<trainer ID=\"1051\" NAME=\"Put it together\"/>\n") +
           Folder(QueryFolder, R"(NAME="Your course")", "<query ID=\"1061\" NAME=\"Plan it\"/>\n") +
           Folder(FirstUnit, R"(NAME="Greetings" ExamLesson="True")", Exercises(FirstExercise, 1)) +
           Folder(SecondUnit, R"(NAME="Travel" ExamLesson="True" MasterCourse="1100")", Exercises(SecondExercise, 1));
}

class PlanParts : public testing::Test
{
protected:
    PlanParts() { Disk.Write("Course.exe", ItemsWithContent(Content()).Bytes({}, ExecutableStub())); }

    void Start()
    {
        Run.emplace(QStringList{"/EXE=" + Disk.Path("Course.exe"), "/tagged"});
        ASSERT_EQ(Run->NextNode(), Root);
    }

    QString Frame() { return Desktop.WaitForWindow(QString("^") + Title + "$"); }

    void Click(TPoint spot) { Desktop.Click(Frame(), spot); }

    void Open(int folder, int node, int tile)
    {
        Click({FirstOfFour.X + tile * TileStep, FirstOfFour.Y});
        ASSERT_EQ(Run->NextNode(), folder);
        Click(FirstTile);
        ASSERT_EQ(Run->NextNode(), node);
    }

    void Close()
    {
        Desktop.PressCloseBox(Frame());
        ASSERT_EQ(Run->WaitForExit(), 0) << Run->Errors();
    }

    // The stored plan's node that passes the test.
    TUnitList* Stored(const std::function<bool(TUnitList&)>& test)
    {
        plan_.LoadFromBytes(ReadChunkedValue("\\Software\\Brightfold\\ABC_0_17", "SagiPlan"));
        return plan_.ForEachUnit([&](TUnitList&, TUnitList& unit) { return test(unit); });
    }

    TDesktop Desktop;
    TTempFolder Disk;
    std::optional<TPlayerRun> Run;

private:
    TUnitList plan_;
};

} // namespace

TEST_F(PlanParts, TheTrainerBuildsAnExamOfTheChosenSizeAndTime)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(Open(TrainerFolder, Trainer, 0));
    Click(FirstLesson);
    Click(FirstCategory);
    Click(CountBar);
    Desktop.Key("Right");
    Click(NextButton);
    const int exam = Run->NextNode();
    EXPECT_NE(exam, Trainer);
    Click(NextButton);
    ASSERT_NO_FATAL_FAILURE(Close());

    const TUnitList* stored = Stored([&](TUnitList& unit) { return unit.GetID() == exam; });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Properties.ReadValue("ExamDuration"), std::to_string(ExerciseSeconds));
    ASSERT_EQ(stored->Children.size(), 1u);
    EXPECT_EQ(stored->Children.front()->GetID(), FirstExercise);
    const TUnitList* trainer = Stored([](TUnitList& unit) { return unit.GetID() == Trainer; });
    ASSERT_TRUE(trainer);
    EXPECT_EQ(trainer->Properties.ReadValue("TrainerData"), Format("%d|2|120|False|1|False", FirstUnit).toStdString());
}

TEST_F(PlanParts, TheQueryBuildsACourseFromTheMasterCourse)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(Open(QueryFolder, Query, 1));
    Click(NextButton);
    const int course = Run->NextNode();
    EXPECT_NE(course, Query);
    ASSERT_NO_FATAL_FAILURE(Close());

    TUnitList* stored = Stored([&](TUnitList& unit) { return unit.GetID() == course; });
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->ForEachUnit([](TUnitList&, TUnitList& unit) { return unit.GetID() == FirstExercise; }));
    const TUnitList* query = Stored([](TUnitList& unit) { return unit.GetID() == Query; });
    ASSERT_TRUE(query);
    EXPECT_EQ(query->Properties.ReadValue("QueryData"), Format("%d|0|0", FirstUnit).toStdString());
}
