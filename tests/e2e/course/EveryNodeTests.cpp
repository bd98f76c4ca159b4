// Every node of the sample course opened in the real Player, in both layouts, through the plan tree as a learner
// would: by its keys, and in the face-lift layout by the rows of the branches beside it. Each screen is photographed
// into build/screens/, for a person to look at, and so is the web magazine that an exercise links to. Nodes that the
// course keeps locked are opened from the stored plan. Apart from the usual desktop, the Player is tried on a small
// screen and at scale factor two, and both in German, the language in which the course opens, and in English, which a
// learner chose in the Language menu on an earlier day. A walk takes a while, so each is made in parts of the plan's
// rows, each part in Players of its own.

#include "base/VekTypes.h"
#include "coursedata/course/UnitList.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"

#include <QDir>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <set>

namespace {

constexpr int Root = 1000;
constexpr char PlanWindow[] = "^Learning plan$";
constexpr char FrameTitle[] = "Weekend in London$";
constexpr char MagazineLink[] = "icon @MAG.HTM";
// The magazine's window is named after the exercise that links to it.
constexpr char MagazineWindow[] = "^Am, is or are\\?$";
constexpr int MagazineExercise = 1102;
constexpr int Parts = 6;
// A locked row costs a start of the Player, which takes about as long as opening five rows by the tree.
constexpr int LockedRowWeight = 5;

struct TLayout
{
    const char* Name;
    const char* Container;
    bool HasFilterPane;
    int ProjectID;
};

using TSetting = std::tuple<TLayout, TScreen, TLanguage>;
using TWalkPart = std::tuple<TSetting, int>;

std::string NameOf(const TSetting& setting)
{
    const auto& [layout, screen, language] = setting;
    return std::string(layout.Name) + screen.Name +
           (language == LANG_ENGLISH ? "" : "In" + LanguageName(language).toStdString());
}

std::string NameOf(const TWalkPart& part)
{
    return NameOf(std::get<TSetting>(part)) + "Part" + std::to_string(std::get<int>(part) + 1);
}

void PrintTo(const TWalkPart& part, std::ostream* out)
{
    *out << NameOf(part);
}

// A row of the plan: what the learner can open by the tree, what the course keeps locked, and the templates that the
// plan copies from and never shows.
struct TPlanRow
{
    int ID = 0;
    int ParentID = 0;
    int Branch = 0; // the child of the course that holds it
    bool Locked = false;
    bool Template = false;
};

std::vector<TPlanRow> ReadPlanRows(const std::string& bytes)
{
    TUnitList plan;
    plan.LoadFromBytes(bytes);
    std::vector<TPlanRow> rows;
    std::map<const TUnitList*, TPlanRow> known;
    plan.ForEachUnit([&](TUnitList& parent, TUnitList& unit) {
        const auto isTrue = [&](const char* name) { return unit.Properties.ReadValue(name) == "True"; };
        TPlanRow row{unit.GetID(), parent.GetID()};
        if (&parent != &unit) {
            const TPlanRow& above = known.at(&parent);
            row.Branch = above.Branch != 0 ? above.Branch : row.ID;
            row.Locked = above.Locked || isTrue("Disabled") || isTrue("Hidden") || isTrue("ResultsFolder");
            row.Template = above.Template || isTrue("Templates");
        }
        known[&unit] = row;
        rows.push_back(row);
        return false;
    });
    return rows;
}

// The rows below the course, in the plan's order, cut into parts of about the same work.
std::vector<TPlanRow> RowsOfPart(const std::vector<TPlanRow>& rows, int part)
{
    const auto weight = [](const TPlanRow& row) { return row.Locked ? LockedRowWeight : 1; };
    std::vector<TPlanRow> below;
    std::ranges::copy_if(rows, std::back_inserter(below),
                         [](const TPlanRow& row) { return row.ID != Root && !row.Template; });
    int total = 0;
    for (const TPlanRow& row : below)
        total += weight(row);
    std::vector<TPlanRow> found;
    int done = 0;
    for (const TPlanRow& row : below) {
        // The part in which the row's middle falls.
        if (std::min(Parts - 1, (2 * done + weight(row)) * Parts / (2 * total)) == part)
            found.push_back(row);
        done += weight(row);
    }
    return found;
}

class EveryNode : public testing::TestWithParam<TWalkPart>
{
protected:
    static const TSetting& Setting() { return std::get<TSetting>(GetParam()); }
    static const TLayout& Layout() { return std::get<TLayout>(Setting()); }
    static const TScreen& Screen() { return std::get<TScreen>(Setting()); }
    static TLanguage Language() { return std::get<TLanguage>(Setting()); }
    static int Part() { return std::get<int>(GetParam()); }

    void SetUp() override
    {
        // The toolkit's messages say of what kind they are.
        qputenv("QT_MESSAGE_PATTERN", "%{type}: %{if-category}%{category}: %{endif}%{message}");
        shots =
            BuildPath(QString::fromStdString("screens/" + NameOf(Setting()) + "/part" + std::to_string(Part() + 1)));
        QDir(shots).removeRecursively();
        QDir().mkpath(shots);
        // The Player starts in the language that the learner chose last in its Language menu, else in German.
        if (Language() != LANG_GERMAN)
            StoreTranslationLanguage(Format("SAMPLE_1_%d", Layout().ProjectID), Language());
    }

    void Launch()
    {
        run.emplace(QStringList{"/BAG=" + BuildPath(QString("sample/") + Layout().Container), "/FILE"});
        Expect(run->NextNode());
    }

    // Photographs the node that the Player shows, and keeps what it said on the way there.
    void Expect(int node)
    {
        desktop.SaveScreenshot(shots + QString("/%1-%2.png").arg(opened.size(), 3, 10, QChar(u'0')).arg(node));
        opened.push_back(node);
    }

    void ExpectNext(int expected)
    {
        const int node = run->NextNode();
        EXPECT_EQ(node, expected);
        Expect(node);
    }

    QString Frame() const { return desktop.WaitForWindow(FrameTitle); }

    // The window comes to the front first, as it does when the learner clicks its title: on a small screen the plan
    // window covers some of the frame.
    void ClickOn(const QString& window, const QString& place) const
    {
        desktop.Xdotool({"windowactivate", "--sync", window});
        desktop.Click(window, run->Place(place).Center());
    }

    bool HasPlace(const QString& place) const
    {
        try {
            run->Place(place);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    // The web magazine that an exercise links to, opened once and closed again.
    void OpenMagazineOnce()
    {
        if (std::exchange(magazineSeen, true))
            return;
        ClickOn(Frame(), MagazineLink);
        ASSERT_TRUE(run->WaitForMessage("Netzine loaded bag:/MAG.HTM")) << run->Errors();
        desktop.SaveScreenshot(shots + "/magazine.png");
        desktop.PressCloseBox(desktop.WaitForWindow(MagazineWindow));
        ASSERT_TRUE(WaitFor([&] { return desktop.FindWindow(MagazineWindow).isEmpty(); }));
        FocusTree();
    }

    // The keys go to the plan tree, which opens the node of the row that they choose. In the face-lift layout, a click
    // on the row of the branch on show moves them there and opens nothing; the tree's own rows may be too narrow for
    // a click beside their captions, which would rename the node.
    void FocusTree() const
    {
        if (Layout().HasFilterPane)
            ClickOn(Frame(), Format("branch %d", shownBranch));
        else
            desktop.Xdotool({"windowactivate", "--sync", desktop.WaitForWindow(PlanWindow)});
    }

    // Opens the unlocked rows of the part one after the other by the tree, which the keys walk as the plan's order
    // goes. The first part comes from the course's row, as a learner starts; a later one starts the Player on its first
    // row. A folder's rows are shown once the keys open them below it.
    void OpenUnlockedRows(const std::vector<TPlanRow>& rows, const std::vector<TPlanRow>& part)
    {
        std::vector<TPlanRow> walk;
        std::ranges::copy_if(part, std::back_inserter(walk), [](const TPlanRow& row) { return !row.Locked; });
        if (walk.empty())
            return;
        std::vector<int> branches;
        for (const TPlanRow& row : rows)
            if (row.ParentID == Root && row.ID != Root && !row.Locked && !row.Template)
                branches.push_back(row.ID);
        const bool fromCourse = walk.front().ID == branches.front();
        if (fromCourse) {
            Launch();
            // A node may stand in several branches; the Player opens on the first.
            const auto first = std::ranges::find(rows, opened.back(), &TPlanRow::ID);
            shownBranch = first != rows.end() ? first->Branch : 0;
            FocusTree();
            if (opened.back() != Root) {
                desktop.Key("Home");
                ExpectNext(Root);
            }
        } else {
            StoreCurrentRow(walk.front(), false);
            Launch();
            ASSERT_EQ(opened.back(), walk.front().ID);
            shownBranch = walk.front().Branch;
            FocusTree();
        }
        std::set<int> expanded;
        for (const TPlanRow& row : walk) {
            const bool isBranch = row.ParentID == Root;
            if (&row != &walk.front() || fromCourse) {
                // The face-lift tree shows one branch at a time, the course's own row above it.
                if (Layout().HasFilterPane && isBranch && row.ID != branches.front()) {
                    ClickOn(Frame(), Format("branch %d", row.ID));
                } else {
                    // A screen may take the keys for itself.
                    if (Layout().HasFilterPane && !isBranch)
                        FocusTree();
                    desktop.Key("Down");
                }
                ExpectNext(row.ID);
            }
            if (isBranch)
                shownBranch = row.ID;
            else if (HasPlace(MagazineLink))
                OpenMagazineOnce();
            if (HasRowsBelow(rows, row) && !IsBelowAny(rows, row, expanded)) {
                if (Layout().HasFilterPane)
                    FocusTree();
                desktop.Key("asterisk");
                expanded.insert(row.ID);
            }
        }
        ASSERT_NO_FATAL_FAILURE(Close());
    }

    static bool HasRowsBelow(const std::vector<TPlanRow>& rows, const TPlanRow& folder)
    {
        return std::ranges::any_of(rows, [&](const TPlanRow& row) {
            return row.ParentID == folder.ID && row.ID != folder.ID && !row.Locked && !row.Template;
        });
    }

    // The row itself or a folder above it.
    static bool IsBelowAny(const std::vector<TPlanRow>& rows, const TPlanRow& row, const std::set<int>& folders)
    {
        for (int id = row.ID;;) {
            if (folders.contains(id))
                return true;
            const auto above = std::ranges::find(rows, id, &TPlanRow::ID);
            if (above == rows.end() || above->ParentID == id)
                return false;
            id = above->ParentID;
        }
    }

    // The Player starts at the row; unlocked, the row and what holds it are unlocked in the stored plan too.
    void StoreCurrentRow(const TPlanRow& row, bool unlocked)
    {
        const QString path = DesktopPlanFolder() + "/SagiPlan.xml";
        std::string plan = ReadFileBytes(path);
        if (unlocked)
            plan = std::regex_replace(plan, std::regex(R"( (Disabled|Hidden)="True")"), "");
        plan =
            std::regex_replace(plan, std::regex(R"(CurrentID="\d+" CurrentParentID="\d+")"),
                               Format("CurrentID=\"%d\" CurrentParentID=\"%d\"", row.ID, row.ParentID).toStdString());
        SafeSave(path, plan);
    }

    void OpenLocked(const TPlanRow& row)
    {
        StoreCurrentRow(row, true);
        Launch();
        EXPECT_EQ(opened.back(), row.ID);
    }

    // Closes the frame as the learner does, past the exit page, which is told the learner's language.
    void Close()
    {
        desktop.PressCloseBox(Frame());
        ASSERT_TRUE(run->WaitForMessage(Format("Netzine loaded bag:/BYE.HTM#%d", int(Language())).toStdString()))
            << run->Errors();
        desktop.PressCloseBox(Frame());
        ASSERT_EQ(run->WaitForExit(), 0) << run->Errors();
        Complaints(*run);
        ASSERT_TRUE(FileExists(DesktopPlanFolder() + "/SagiPlan.xml"));
    }

    // What the Player should not have said: message boxes, placeholders, the toolkit's warnings and web pages that
    // lack pictures, each with the node that was on show.
    void Complaints(TPlayerRun& player)
    {
        const QRegularExpression incompletePage(R"( loaded .*\(pictures (\d+) of (?!\1\))\d+\)$)");
        int node = 0;
        for (const QString& line : QString::fromStdString(player.Errors()).split(u'\n')) {
            if (line.startsWith("Shown: "))
                node = line.mid(7).toInt();
            else if (line.startsWith("Message box:") || line.startsWith("Placeholder for ") ||
                     line.startsWith("warning: ") || line.startsWith("critical: ") || line.startsWith("fatal: ") ||
                     incompletePage.match(line).hasMatch())
                complaints.push_back(Format("at %d: %s", node, line).toStdString());
        }
    }

    TDesktop desktop{Screen()};
    TSoundServer sound;
    std::optional<TPlayerRun> run;
    QString shots;
    std::vector<int> opened;
    int shownBranch = 0;
    std::vector<std::string> complaints;
    bool magazineSeen = false;
};

} // namespace

TEST_P(EveryNode, OpensWithoutComplaintAndEndsWithASavedPlan)
{
    Launch();
    ASSERT_NO_FATAL_FAILURE(Close());
    const std::vector<TPlanRow> rows = ReadPlanRows(ReadFileBytes(DesktopPlanFolder() + "/SagiPlan.xml"));
    ASSERT_GT(rows.size(), 100u);
    const std::vector<TPlanRow> part = RowsOfPart(rows, Part());
    ASSERT_FALSE(part.empty());

    opened.clear();
    ASSERT_NO_THROW(OpenUnlockedRows(rows, part)) << (run ? run->Errors() : std::string());
    if (HasFatalFailure())
        return;
    for (const TPlanRow& row : part) {
        if (row.Locked) {
            OpenLocked(row);
            ASSERT_NO_FATAL_FAILURE(Close());
        }
    }

    std::set<int> all;
    for (const TPlanRow& row : part)
        all.insert(row.ID);
    if (Part() == 0)
        all.insert(Root);
    EXPECT_EQ(std::set<int>(opened.begin(), opened.end()), all);
    EXPECT_EQ(magazineSeen,
              std::ranges::any_of(part, [](const TPlanRow& row) { return row.ID == MagazineExercise && !row.Locked; }));
    EXPECT_THAT(complaints, testing::IsEmpty());
    // The plan that the last run saved loads; the unlocked folders have filled themselves.
    EXPECT_GE(ReadPlanRows(ReadFileBytes(DesktopPlanFolder() + "/SagiPlan.xml")).size(), rows.size());
}

const TLayout Classic{"Classic", "CLASSIC.BAG", false, 2};
const TLayout FaceLift{"FaceLift", "COURSE.BAG", true, 1};

INSTANTIATE_TEST_SUITE_P(SampleCourse, EveryNode,
                         testing::Combine(testing::Combine(testing::Values(Classic, FaceLift),
                                                           testing::Values(UsualScreen),
                                                           testing::Values(LANG_ENGLISH, LANG_GERMAN)),
                                          testing::Range(0, Parts)),
                         [](const auto& info) { return NameOf(info.param); });

// Each run takes a while, and one layout on each screen finds what a small or a sharp one does to the Player.
INSTANTIATE_TEST_SUITE_P(OtherScreens, EveryNode,
                         testing::Combine(testing::Values(TSetting{FaceLift, SmallScreen, LANG_ENGLISH},
                                                          TSetting{Classic, SharpScreen, LANG_ENGLISH}),
                                          testing::Range(0, Parts)),
                         [](const auto& info) { return NameOf(info.param); });
