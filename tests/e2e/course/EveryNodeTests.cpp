// Every node of the sample course opened in the real Player, in both layouts, through the plan tree as a learner
// would: by its keys, and in the face-lift layout by the rows of the branches beside it. Each screen is photographed
// into build/screens/, for a person to look at, and so is the web magazine that an exercise links to. Nodes that the
// course keeps locked are opened from the stored plan. Apart from the usual desktop, the Player is tried on a small
// screen and at scale factor two, and both in German, the language in which the course opens, and in English, which a
// learner chose in the Language menu on an earlier day.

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

#include <regex>

namespace {

constexpr int Root = 1000;
constexpr char PlanWindow[] = "^Learning plan$";
constexpr char FrameTitle[] = "Weekend in London$";
constexpr char MagazineLink[] = "icon @MAG.HTM";
// The magazine's window is named after the exercise that links to it.
constexpr char MagazineWindow[] = "^Am, is or are\\?$";

struct TLayout
{
    const char* Name;
    const char* Container;
    bool HasFilterPane;
    int ProjectID;
};

using TSetting = std::tuple<TLayout, TScreen, TLanguage>;

std::string NameOf(const TSetting& setting)
{
    const auto& [layout, screen, language] = setting;
    return std::string(layout.Name) + screen.Name +
           (language == LANG_ENGLISH ? "" : "In" + LanguageName(language).toStdString());
}

void PrintTo(const TSetting& setting, std::ostream* out)
{
    *out << NameOf(setting);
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

class EveryNode : public testing::TestWithParam<TSetting>
{
protected:
    static const TLayout& Layout() { return std::get<TLayout>(GetParam()); }
    static const TScreen& Screen() { return std::get<TScreen>(GetParam()); }
    static TLanguage Language() { return std::get<TLanguage>(GetParam()); }

    void SetUp() override
    {
        // The toolkit's messages say of what kind they are.
        qputenv("QT_MESSAGE_PATTERN", "%{type}: %{if-category}%{category}: %{endif}%{message}");
        shots = BuildPath(QString::fromStdString("screens/" + NameOf(GetParam())));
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

    void OpenEveryUnlockedRow(const std::vector<TPlanRow>& rows)
    {
        // A node may stand in several branches; the Player opens on the first.
        const auto first = std::ranges::find(rows, opened.back(), &TPlanRow::ID);
        shownBranch = first != rows.end() ? first->Branch : 0;
        FocusTree();
        if (opened.back() != Root) {
            desktop.Key("Home");
            ExpectNext(Root);
        }
        std::vector<int> branches;
        for (const TPlanRow& row : rows)
            if (row.ParentID == Root && row.ID != Root && !row.Locked && !row.Template)
                branches.push_back(row.ID);
        for (const int branch : branches) {
            // The face-lift tree shows one branch at a time, the course's own row above it.
            if (Layout().HasFilterPane && branch != branches.front())
                ClickOn(Frame(), Format("branch %d", branch));
            else
                desktop.Key("Down");
            ExpectNext(branch);
            shownBranch = branch;
            if (Layout().HasFilterPane)
                FocusTree();
            desktop.Key("asterisk");
            for (const TPlanRow& row : rows) {
                if (row.Branch == branch && row.ID != branch && !row.Locked && !row.Template) {
                    // A screen may take the keys for itself.
                    if (Layout().HasFilterPane)
                        FocusTree();
                    desktop.Key("Down");
                    ExpectNext(row.ID);
                    if (HasPlace(MagazineLink))
                        OpenMagazineOnce();
                }
            }
        }
    }

    // Starts the Player at the node, with it and what holds it unlocked in the stored plan.
    void OpenLocked(const TPlanRow& row)
    {
        const QString path = DesktopPlanFolder() + "/SagiPlan.xml";
        std::string plan = ReadFileBytes(path);
        plan = std::regex_replace(plan, std::regex(R"( (Disabled|Hidden)="True")"), "");
        plan =
            std::regex_replace(plan, std::regex(R"(CurrentID="\d+" CurrentParentID="\d+")"),
                               Format("CurrentID=\"%d\" CurrentParentID=\"%d\"", row.ID, row.ParentID).toStdString());
        SafeSave(path, plan);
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

    opened.clear();
    Launch();
    ASSERT_NO_THROW(OpenEveryUnlockedRow(rows)) << run->Errors();
    ASSERT_NO_FATAL_FAILURE(Close());
    for (const TPlanRow& row : rows) {
        if (row.Locked && !row.Template) {
            OpenLocked(row);
            ASSERT_NO_FATAL_FAILURE(Close());
        }
    }

    std::set<int> all;
    for (const TPlanRow& row : rows)
        if (!row.Template)
            all.insert(row.ID);
    EXPECT_EQ(std::set<int>(opened.begin(), opened.end()), all);
    EXPECT_TRUE(magazineSeen);
    EXPECT_THAT(complaints, testing::IsEmpty());
    // The plan that the last run saved loads; the unlocked folders have filled themselves.
    EXPECT_GE(ReadPlanRows(ReadFileBytes(DesktopPlanFolder() + "/SagiPlan.xml")).size(), rows.size());
}

const TLayout Classic{"Classic", "CLASSIC.BAG", false, 2};
const TLayout FaceLift{"FaceLift", "COURSE.BAG", true, 1};

INSTANTIATE_TEST_SUITE_P(SampleCourse, EveryNode,
                         testing::Combine(testing::Values(Classic, FaceLift), testing::Values(UsualScreen),
                                          testing::Values(LANG_ENGLISH, LANG_GERMAN)),
                         [](const auto& info) { return NameOf(info.param); });

// Each run takes a while, and one layout on each screen finds what a small or a sharp one does to the Player.
INSTANTIATE_TEST_SUITE_P(OtherScreens, EveryNode,
                         testing::Values(TSetting{FaceLift, SmallScreen, LANG_ENGLISH},
                                         TSetting{Classic, SharpScreen, LANG_ENGLISH}),
                         [](const auto& info) { return NameOf(info.param); });
