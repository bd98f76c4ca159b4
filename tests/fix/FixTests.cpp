#include "fix/updater/Updater.h"
#include "platform/core/Files.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Trailer.h"
#include "support/common/Desktop.h"
#include "support/common/Printers.h"
#include "support/common/WaitFor.h"
#include "support/containers/OpenCourse.h"
#include "support/http/HttpServer.h"

#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

constexpr TPoint StartButton{286, 145};

std::string StampedProgram(std::uint16_t major, const std::string& code = "old")
{
    return "\177ELF" + code + std::string(64, '\0') + TExecutableTrailer{{major, 0, 0, 1}, -128}.ToBytes();
}

struct Fix : testing::Test
{
    // The real program, packed as the build packs it, with a small Player or none.
    void ClickStart(const QStringList& payload)
    {
        RunTool(QStringList{SourcePath("tools/append-container"), BuildPath("src/fix/fix_program"), folder.Path("Fix"),
                            "1.0.0.75", "Player.exe"} +
                payload);
        fix.emplace(QStringList{folder.Path("Fix")}, QStringList{"ProgramFiles=" + folder.Path()}, folder.Path());
        window = desktop.WaitForWindow("^Fix$");
        desktop.Click(window, StartButton);
    }

    TTempFolder folder;
    TDesktop desktop;
    std::optional<TChildProcess> fix;
    QString window;
};

} // namespace

TEST_F(Fix, ReplacesVersions16To18AndNothingElse)
{
    const std::string player = StampedProgram(18, "new");
    const QStringList outdated{folder.Write("Brightfold/English/!Course.exe", StampedProgram(16)),
                               folder.Write("Brightfold/English/!OTHER.EXE", StampedProgram(17)),
                               folder.Write("Brightfold/French/!Course.exe", StampedProgram(18))};
    const std::pair<QString, std::uint16_t> others[] = {
        {"Brightfold/A/!15.exe", 15}, {"Brightfold/A/!160.exe", 160}, {"Brightfold/A/Setup.exe", 17}};
    for (const auto& [name, major] : others)
        folder.Write(name, StampedProgram(major));
    QFile::setPermissions(outdated[0], QFile::ReadOwner | QFile::ExeOwner);
    const auto mode = QFile::permissions(outdated[0]);

    ClickStart({folder.Write("new", player)});
    // A dialog frame: it asks the window manager for a title and a close box, and for no buttons to minimise or
    // maximise. The hint holds flags, functions and decorations. The test's window manager draws those two buttons
    // whatever a window asks, but refuses to maximise a window of fixed size.
    const QStringList hints = QString::fromStdString(RunTool({"xprop", "-id", window, "_MOTIF_WM_HINTS"}))
                                  .section('=', 1)
                                  .split(',', Qt::SkipEmptyParts);
    ASSERT_GE(hints.size(), 3);
    constexpr unsigned FunctionsGiven = 1, DecorationsGiven = 2, MinimiseAndMaximise = 0x18, Buttons = 0x60;
    EXPECT_EQ(hints[0].trimmed().toUInt(nullptr, 16) & (FunctionsGiven | DecorationsGiven),
              FunctionsGiven | DecorationsGiven);
    EXPECT_EQ(hints[1].trimmed().toUInt(nullptr, 16) & MinimiseAndMaximise, 0U);
    EXPECT_EQ(hints[2].trimmed().toUInt(nullptr, 16) & Buttons, 0U);
    EXPECT_THAT(RunTool({"xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"}),
                testing::Not(testing::HasSubstr("_NET_WM_ACTION_MAXIMIZE")));
    for (const QString& path : outdated)
        EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(path) == player; })) << path.toStdString();
    desktop.PressCloseBox(window);
    EXPECT_EQ(fix->WaitForExit(), 0);
    EXPECT_EQ(QFile::permissions(outdated[0]), mode);
    for (const auto& [name, major] : others)
        EXPECT_EQ(ReadFileBytes(folder.Path(name)), StampedProgram(major));
}

TEST_F(Fix, TouchesNothingWithoutAPlayerOfItsOwn)
{
    const QString installed = folder.Write("Brightfold/English/!Course.exe", StampedProgram(16));
    folder.Write("Player.exe", "a stray file in the current folder");
    ClickStart({});
    EXPECT_TRUE(WaitFor([&] { return fix->Errors().find("carries no Player") != std::string::npos; }));
    EXPECT_EQ(ReadFileBytes(installed), StampedProgram(16));
}

TEST(Updater, ReportsEachReplacedPlayerByItsFolder)
{
    const TTempFolder folder;
    qputenv("ProgramFiles", folder.Path().toUtf8());
    const std::string player = StampedProgram(19, "new");
    const QString installed[] = {folder.Write("Brightfold/English/!Course.exe", StampedProgram(16)),
                                 folder.Write("Brightfold/English/!OTHER.EXE", StampedProgram(18)),
                                 folder.Write("Brightfold/French/!Course.exe", StampedProgram(17))};
    folder.Write("Brightfold/Old/!Course.exe", StampedProgram(15));
    folder.Write("Brightfold/Odd/!Course.exe", "no version");
    // Links are left alone, whether to a folder or to a Player: Fix writes as administrator, and a link would let
    // whoever could change the folder aim that write anywhere.
    const TTempFolder elsewhere;
    const QString linked = elsewhere.Write("!Course.exe", StampedProgram(17));
    QFile::link(elsewhere.Path(), folder.Path("Brightfold/Linked"));
    QFile::link(linked, folder.Path("Brightfold/Old/!Linked.exe"));
    const TOpenCourse payload(TContainerWriter().Add("Player.exe", player));
    QStringList lines;
    const auto report = [&](const QString& line) { lines << line; };

    UpdateInstalledPlayers(payload, report);
    EXPECT_EQ(lines, (QStringList{"Linked -> left alone, it is a link", "Old -> left alone, !Linked.exe is a link",
                                  "English -> updated", "English -> updated", "French -> updated"}));
    for (const QString& path : installed)
        EXPECT_EQ(ReadFileBytes(path), player);
    EXPECT_EQ(ReadFileBytes(linked), StampedProgram(17));
    EXPECT_EQ(QFileInfo(folder.Path("Brightfold/Old/!Linked.exe")).symLinkTarget(), linked);

    lines.clear();
    UpdateInstalledPlayers(payload, report);
    EXPECT_EQ(lines.last(), "Nothing to fix!");
}

// A folder swapped for a link once it was found still gets the write, not the place the link points to.
TEST(Updater, WritesIntoTheFolderItFoundThoughItIsSwappedForALink)
{
    const TTempFolder folder;
    qputenv("ProgramFiles", folder.Path().toUtf8());
    const std::string old = StampedProgram(16), player = StampedProgram(18, "new");
    folder.Write("Brightfold/A/!Course.exe", old);
    folder.Write("Brightfold/B/!Course.exe", old);
    const TTempFolder elsewhere;
    const QString target = elsewhere.Write("!Course.exe", "not a Player");
    const TOpenCourse payload(TContainerWriter().Add("Player.exe", player));
    const auto report = [&](const QString& line) {
        if (line == "A -> updated") {
            ASSERT_TRUE(QFile::rename(folder.Path("Brightfold/B"), folder.Path("Brightfold/B.moved")));
            ASSERT_TRUE(QFile::link(elsewhere.Path(), folder.Path("Brightfold/B")));
        }
    };

    UpdateInstalledPlayers(payload, report);
    EXPECT_EQ(ReadFileBytes(target), "not a Player");
    EXPECT_TRUE(ReadFileBytes(folder.Path("Brightfold/B.moved/!Course.exe")) == player);
}

// A copy that fails part-way, here at the file size limit, leaves that Player as it was and ends the run. Those
// replaced before it stay replaced, and only they are reported.
TEST(Updater, LeavesAPlayerWholeWhenItsCopyFails)
{
    const TTempFolder folder;
    qputenv("ProgramFiles", folder.Path().toUtf8());
    const std::string old = StampedProgram(16);
    const QString installed[] = {folder.Write("Brightfold/A/!Course.exe", old),
                                 folder.Write("Brightfold/B/!Course.exe", old),
                                 folder.Write("Brightfold/C/!Course.exe", old)};
    const std::string player = StampedProgram(18, std::string(200000, 'n'));
    const TOpenCourse payload(TContainerWriter().Add("Player.exe", player));

    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const TScopeExit restore([&] {
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, oldHandler);
    });
    rlimit small = limit;
    small.rlim_cur = 100000;
    QStringList lines;
    const auto report = [&](const QString& line) {
        lines << line;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    };
    EXPECT_THROW(UpdateInstalledPlayers(payload, report), std::exception);
    setrlimit(RLIMIT_FSIZE, &limit);

    EXPECT_EQ(lines, QStringList{"A -> updated"});
    EXPECT_TRUE(ReadFileBytes(installed[0]) == player);
    for (const QString& path : {installed[1], installed[2]})
        EXPECT_TRUE(ReadFileBytes(path) == old) << path.toStdString();
    EXPECT_THAT(folder.Names("Brightfold/B"), testing::ElementsAre("!Course.exe"));
}

// Whatever answers at an address could stand in for the Player, so Fix takes none from the network.
TEST(Updater, InstallsNoPlayerFetchedOverTheNetwork)
{
    const TTempFolder folder;
    qputenv("ProgramFiles", folder.Path().toUtf8());
    const std::string old = StampedProgram(17);
    const QString installed = folder.Write("Brightfold/English/!Course.exe", old);
    THttpServer server(ServeFiles({{"update.bag", TContainerWriter().Add("Player.exe", StampedProgram(18)).Bytes()}}));
    TBaggage payload;
    payload.OpenStartupLocations({"/BAG=" + server.Url("/update.bag")});
    QStringList lines;

    EXPECT_THAT([&] { UpdateInstalledPlayers(payload, [&](const QString& line) { lines << line; }); },
                testing::ThrowsMessage<EBaggage>(testing::HasSubstr("only from this computer")));
    EXPECT_EQ(lines, QStringList());
    EXPECT_TRUE(ReadFileBytes(installed) == old);
}
