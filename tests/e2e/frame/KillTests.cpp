// A learner's Player is killed in the middle of a sitting, in the stores that are otherwise written only by the
// close. What the learner had done by then is there at the next start.

#include "base/stores/ChunkStore.h"
#include "coursedata/course/UnitList.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/Zip.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"

#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>

using namespace TinyCourse;

namespace {

enum class Store
{
    Registry,
    Portable
};

constexpr char ProjectKey[] = "ABC_0_17";
// In the classic layout's frame window.
constexpr TPoint FirstItem{170, 290};
constexpr TPoint Gap{94, 207};
constexpr TPoint CheckButton{420, 9};

class KilledPlayer : public testing::TestWithParam<Store>
{
protected:
    KilledPlayer()
    {
        disk.Write("Course.exe",
                   Items(Format("\nTransportable = \"%s\"", GetParam() == Store::Portable ? "True" : "False"))
                       .Bytes({}, ExecutableStub()));
    }

    int Start()
    {
        run.emplace(QStringList{"/EXE=" + disk.Path("Course.exe"), "/tagged"});
        const int first = run->NextNode();
        frame = Frame();
        return first;
    }

    // The only window that is as wide as a screen.
    static QString Frame()
    {
        QString frame;
        EXPECT_TRUE(WaitFor([&] {
            for (const QString& line : QString::fromStdString(RunTool({"wmctrl", "-lG"})).split(u'\n'))
                if (const QStringList fields = line.simplified().split(u' '); fields.value(4).toInt() >= 800)
                    frame = fields.first();
            return !frame.isEmpty();
        }));
        return frame;
    }

    void Click(TPoint spot) const { desktop.Click(frame, spot); }

    // Empty while nothing is stored.
    std::string StoredPlan() const
    {
        if (GetParam() == Store::Registry) {
            const QString key = QString("\\Software\\Brightfold\\") + ProjectKey;
            return FileExists(Registry::FileName()) ? ReadChunkedValue(key, "SagiPlan") : std::string();
        }
        const QString path = disk.Path(Format("SagiPlan/%s/SagiPlan.zip", ProjectKey));
        return FileExists(path) ? *TZipArchive::Read(ReadFileBytes(path)).Find("SagiPlan.xml") : std::string();
    }

    // The first exercise's stored score and the date of its result; -1 and empty while it has none.
    std::pair<int, std::string> StoredResult() const
    {
        const std::string bytes = StoredPlan();
        if (bytes.empty())
            return {-1, {}};
        TUnitList plan;
        plan.LoadFromBytes(bytes);
        const TUnitList* exercise =
            plan.ForEachUnit([](TUnitList&, TUnitList& unit) { return unit.GetID() == FirstExercise; });
        if (!exercise || exercise->Properties.ReadValue("ContentResultSum").empty())
            return {-1, {}};
        return {std::atoi(exercise->Properties.ReadValue("ContentResultSum").c_str()),
                exercise->Properties.ReadValue("Date")};
    }

    TTempFolder disk;
    TDesktop desktop;
    TSoundServer sound;
    QString frame;
    std::optional<TPlayerRun> run;
};

TEST_P(KilledPlayer, KeepsTheResultAndThePlace)
{
    Start();
    Click(FirstItem);
    ASSERT_EQ(run->NextNode(), FirstUnit);
    Click(FirstItem);
    ASSERT_EQ(run->NextNode(), FirstExercise);
    Click(Gap);
    desktop.Type(RightAnswer);
    Click(CheckButton);
    ASSERT_TRUE(WaitFor([&] { return StoredResult().first == 100; })) << run->Errors();

    run->Signal(SIGKILL);
    ASSERT_EQ(run->WaitForExit(), -1);
    const auto [score, date] = StoredResult();
    EXPECT_EQ(score, 100);
    EXPECT_NE(date, "");
    desktop.WaitUntilNoWindowIsListed();
    EXPECT_EQ(Start(), FirstExercise);
    desktop.PressCloseBox(frame);
    ASSERT_EQ(run->WaitForExit(), 0) << run->Errors();
    EXPECT_EQ(StoredResult().first, 100);
}

INSTANTIATE_TEST_SUITE_P(Player, KilledPlayer, testing::Values(Store::Registry, Store::Portable),
                         [](const auto& info) { return info.param == Store::Registry ? "Registry" : "Portable"; });

} // namespace
