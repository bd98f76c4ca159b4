// A learner arranges a folder of their own in the sample course's plan, with the real Player, mouse and keys.
// The face-lift layout puts the plan at the left of the frame: its sections above, its tree below.

#include "coursedata/course/UnitList.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/player/PlayerRun.h"

#include <QDir>

#include <gmock/gmock.h>

#include <csignal>

using testing::ElementsAre;

namespace {

constexpr int AmIsOrAre = 1102;
constexpr int PassportPlease = 1103;
constexpr int OwnExercises = 1980;

// Screen positions at 1280 by 900.
constexpr TPoint UnitsSection{80, 235};
constexpr TPoint OwnExercisesSection{110, 443};
// Rows of the tree, from its first one down.
constexpr int FirstRow = 487;
constexpr int RowHeight = 20;
constexpr int RowLeft = 90;
// The gaps of "Am, is or are?" with their answers, and the check command.
constexpr std::pair<TPoint, const char*> Answers[] = {
    {{557, 331}, "am"}, {{540, 354}, "is"}, {{534, 377}, "are"}, {{578, 400}, "is"}, {{538, 423}, "are"}};
constexpr TPoint CheckCommand{855, 91};

TPoint Row(int index)
{
    return {RowLeft, FirstRow + index * RowHeight};
}

class Plan : public testing::Test
{
protected:
    void Start()
    {
        run.emplace(QStringList{"/BAG=" + BuildPath("sample/COURSE.BAG"), "/FILE"});
        desktop.WaitForWindow("Weekend");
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

    // With the steps that a hand makes, so that the tree and the exercise see a drag.
    void Drag(TPoint from, TPoint to) const
    {
        Move(from);
        desktop.Xdotool({"mousedown", "1"});
        for (int step = 1; step <= 8; ++step)
            Move({from.X + (to.X - from.X) * step / 8, from.Y + (to.Y - from.Y) * step / 8});
        desktop.Xdotool({"mouseup", "1"});
    }

    static QString ProfileFolder() { return GetShellFolder(ShellFolder::Desktop) + "/SagiPlanFolder"; }

    // The saved plan and the change files after it.
    static std::string Stored()
    {
        std::string all;
        for (const QString& name : QDir(ProfileFolder()).entryList({"*.xml"}, QDir::Files, QDir::Name))
            all += ReadFileBytes(ProfileFolder() + "/" + name);
        return all;
    }

    static bool IsStored(const std::string& text) { return Stored().find(text) != std::string::npos; }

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

    TDesktop desktop;
    std::optional<TPlayerRun> run;
};

TEST_F(Plan, AnOwnFolderIsMadeFilledRenamedAndRearrangedAndSurvivesAKill)
{
    TurnOnCheckPoints();
    Start();

    // Two exercises of the first unit go to the clipboard.
    Click(UnitsSection);
    Click(Row(1));
    Key("Right");
    Key("Down");
    Key("Right");
    Click(Row(4));
    desktop.Xdotool({"keydown", "ctrl"});
    Click(Row(5));
    desktop.Xdotool({"keyup", "ctrl"});
    Key("ctrl+c");

    // A folder of the learner's own, renamed and filled.
    Click(OwnExercisesSection);
    Click(Row(1));
    Key("Insert");
    ASSERT_TRUE(WaitFor([] { return IsStored("Operation=\"Insert\""); }));
    Click(Row(2));
    Key("F2");
    desktop.Type("Hard ones");
    Key("Return");
    ASSERT_TRUE(WaitFor([] { return IsStored("Hard ones"); }));
    const std::size_t passports = CountStored(Format("ID=\"%d\"", PassportPlease).toStdString());
    Key("ctrl+v");
    ASSERT_TRUE(WaitFor([&] { return CountStored(Format("ID=\"%d\"", PassportPlease).toStdString()) > passports; }));

    // The second exercise goes above the first; the course's own nodes take nothing.
    Click(Row(4));
    Drag(Row(4), {RowLeft, Row(3).Y - 7});
    Drag(Row(2), Row(0));

    // A pasted exercise is solved.
    Click(Row(4));
    ASSERT_TRUE(WaitFor([&] { return !run->ShownNodes().empty() && run->ShownNodes().back() == AmIsOrAre; }));
    for (const auto& [gap, answer] : Answers) {
        Click(gap);
        desktop.Type(answer);
    }
    Click(CheckCommand);
    ASSERT_TRUE(WaitFor([] { return IsStored("ContentResultSum=\"100\""); })) << run->Errors();

    run->Signal(SIGKILL);
    run->WaitForExit();
    Start();
    desktop.PressCloseBox(desktop.WaitForWindow("Weekend"));
    ASSERT_EQ(run->WaitForExit(), 0) << run->Errors();

    TUnitList plan;
    plan.LoadFromBytes(ReadFileBytes(ProfileFolder() + "/SagiPlan.xml"));
    const auto [folder, parentID] = FindFolder(plan, "Hard ones");
    ASSERT_TRUE(folder) << plan.SaveToBytes();
    EXPECT_EQ(parentID, OwnExercises);
    std::vector<int> ids;
    for (const auto& child : folder->Children)
        ids.push_back(child->GetID());
    EXPECT_THAT(ids, ElementsAre(PassportPlease, AmIsOrAre));
    EXPECT_EQ(folder->Children.back()->Properties.ReadValue("ContentResultSum"), "100");
}

} // namespace
