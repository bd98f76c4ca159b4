// A learner arranges a folder of their own in the plan, with the real Player, mouse and keys. The course is the
// tiny one with a folder for the learner's exercises; the face-lift layout puts the plan's tree at the left.

#include "coursedata/course/UnitList.h"
#include "platform/core/Files.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/plan/PlanCourse.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

#include <csignal>

using namespace TinyCourse;
using testing::ElementsAre;

namespace {

constexpr int OwnExercises = 1300;

// Screen positions at 1280 by 900: rows of the tree, from its first one down.
constexpr int FirstRow = 234;
constexpr int RowHeight = 20;
constexpr int RowLeft = 90;
// In the frame window: the exercise's gap and its check command.
constexpr TPoint Gap{538, 207};
constexpr TPoint CheckCommand{783, 22};

TPoint Row(int index)
{
    return {RowLeft, FirstRow + index * RowHeight};
}

class Plan : public testing::Test
{
protected:
    Plan()
    {
        const std::string content = Folder(FirstUnit, R"(NAME="Greetings")", Exercises(FirstExercise, 1)) +
                                    Folder(SecondUnit, R"(NAME="Travel")", Exercises(SecondExercise, 1)) +
                                    Folder(OwnExercises, R"(CourseMyExercises="True" NAME="Mine")");
        disk.Write("TINY.BAG", ItemsWithContent(content, "FaceLiftStyle = \"True\"").Bytes());
        TurnOnCheckPoints();
    }

    void Start()
    {
        run.emplace(QStringList{"/BAG=" + disk.Path("TINY.BAG"), "/FILE", "/tagged"});
        frame = desktop.WaitForWindow(Title);
        run->NextNode();
    }

    void Move(TPoint point) const
    {
        desktop.Xdotool({"mousemove", QString::number(point.X), QString::number(point.Y)});
    }
    void Click(TPoint point) const
    {
        Move(point);
        desktop.Xdotool({"click", "1"});
    }
    void Key(const QString& key) const { desktop.Key(key); }

    // In the steps of a hand, so that the tree sees a drag.
    void Drag(TPoint from, TPoint to) const
    {
        Move(from);
        desktop.Xdotool({"mousedown", "1"});
        for (int step = 1; step <= 8; ++step)
            Move({from.X + (to.X - from.X) * step / 8, from.Y + (to.Y - from.Y) * step / 8});
        desktop.Xdotool({"mouseup", "1"});
    }

    bool Shows(int node) const { return !run->ShownNodes().empty() && run->ShownNodes().back() == node; }

    // A screen on its way lies under a picture of the last one, which takes the clicks meant for the plan beside it.
    // So after what opens a node, the learner waits for its screen.
    [[nodiscard]] bool ShowsNext(std::size_t shownBefore, int node = 0) const
    {
        return WaitFor([&] { return run->ShownNodes().size() > shownBefore && (node == 0 || Shows(node)); });
    }
    [[nodiscard]] bool Opens(int row, int node = 0) const
    {
        const std::size_t shown = run->ShownNodes().size();
        Click(Row(row));
        return ShowsNext(shown, node);
    }

    // The saved plan and the change files after it. A change file that the Player has just taken into the plan is
    // gone by the time it is read, and the next look finds its changes in the plan.
    static std::string Stored()
    {
        std::string all;
        for (const QString& name : QDir(DesktopPlanFolder()).entryList({"*.xml"}, QDir::Files, QDir::Name)) {
            QFile file(DesktopPlanFolder() + "/" + name);
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll().toStdString();
        }
        return all;
    }

    static std::size_t CountStored(const std::string& text)
    {
        const std::string all = Stored();
        std::size_t count = 0;
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    // With the ID of its parent.
    static std::pair<const TUnitList*, int> FindFolder(TUnitList& plan, const std::string& name)
    {
        int parentID = 0;
        const TUnitList* folder = plan.ForEachUnit([&](TUnitList& parent, TUnitList& unit) {
            parentID = parent.GetID();
            return unit.Properties.ReadValue("Name") == name;
        });
        return {folder, parentID};
    }

    TTempFolder disk;
    TDesktop desktop;
    // The sample course listens: the learner has a microphone.
    TSoundServer sound;
    QString frame;
    std::optional<TPlayerRun> run;
};

TEST_F(Plan, AnOwnFolderIsMadeFilledRenamedAndRearrangedAndSurvivesAKill)
{
    Start();
    // The exercises of both units go to the clipboard.
    ASSERT_TRUE(Opens(1, FirstUnit));
    Key("Right");
    ASSERT_TRUE(Opens(3, SecondUnit));
    Key("Right");
    ASSERT_TRUE(Opens(2, FirstExercise));
    desktop.Xdotool({"keydown", "ctrl"});
    Click(Row(4));
    desktop.Xdotool({"keyup", "ctrl"});
    Key("ctrl+c");

    // A folder of the learner's own, renamed and filled. Each change shows its folder anew.
    ASSERT_TRUE(Opens(5, OwnExercises));
    std::size_t shown = run->ShownNodes().size();
    Key("Insert");
    ASSERT_TRUE(WaitFor([] { return CountStored("Operation=\"Insert\"") > 0; }));
    ASSERT_TRUE(ShowsNext(shown, OwnExercises));
    ASSERT_TRUE(Opens(6));
    Key("F2");
    desktop.Type("Hard ones");
    Key("Return");
    ASSERT_TRUE(WaitFor([] { return CountStored("Hard ones") > 0; }));
    const std::string second = "ID=\"" + std::to_string(SecondExercise) + '"';
    const std::size_t copies = CountStored(second);
    shown = run->ShownNodes().size();
    Key("ctrl+v");
    ASSERT_TRUE(WaitFor([&] { return CountStored(second) > copies; }));
    ASSERT_TRUE(ShowsNext(shown));

    // The second exercise goes above the first, and is opened; the course's own node takes nothing.
    shown = run->ShownNodes().size();
    Drag(Row(8), {RowLeft, Row(7).Y - 7});
    ASSERT_TRUE(ShowsNext(shown, SecondExercise));
    Drag(Row(6), Row(0));

    // The moved copy is answered.
    desktop.Click(frame, Gap);
    desktop.Type(RightAnswer);
    desktop.Click(frame, CheckCommand);
    ASSERT_TRUE(WaitFor([] { return CountStored("ContentResultSum=\"100\"") > 0; })) << run->Errors();

    run->Signal(SIGKILL);
    run->WaitForExit();
    Start();
    desktop.PressCloseBox(frame);
    ASSERT_EQ(run->WaitForExit(), 0) << run->Errors();

    TUnitList plan;
    plan.LoadFromBytes(ReadFileBytes(DesktopPlanFolder() + "/SagiPlan.xml"));
    const auto [folder, parentID] = FindFolder(plan, "Hard ones");
    ASSERT_TRUE(folder) << plan.SaveToBytes();
    EXPECT_EQ(parentID, OwnExercises);
    std::vector<int> ids;
    for (const auto& child : folder->Children)
        ids.push_back(child->GetID());
    EXPECT_THAT(ids, ElementsAre(SecondExercise, FirstExercise));
    EXPECT_EQ(folder->Children.front()->Properties.ReadValue("ContentResultSum"), "100");
}

} // namespace
