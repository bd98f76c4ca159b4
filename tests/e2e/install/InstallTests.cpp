// What `cmake --install` lays out, as it is and stripped: the programs keep their trailers and run, the Player opens a
// course from a server as from the disk, a host compiles against the installed Vorbeo, and the installed Fix replaces
// an older Player, which then opens its course.

#include "coursedata/container/Bag.h"
#include "platform/core/Files.h"
#include "platform/core/Streams.h"
#include "platform/core/Trailer.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/http/HttpServer.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"
#include "support/video/Clips.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

namespace {

// The sample opens on its folder of units.
constexpr int SampleUnits = 1010;
constexpr char SampleFrame[] = "^English for beginners - A Weekend in London$";
constexpr std::array<std::uint16_t, 4> PlayerVersion{18, 0, 0, 1};
constexpr std::array<std::uint16_t, 4> FixVersion{1, 0, 0, 75};
constexpr std::int32_t SiblingContainer = -128;
constexpr TPoint FixStartButton{286, 145};
constexpr int FrameBytes = 160 * 120 * 4;

enum class Install
{
    AsBuilt,
    Stripped
};

void PrintTo(Install install, std::ostream* out)
{
    *out << (install == Install::Stripped ? "Stripped" : "AsBuilt");
}

TExecutableTrailer TrailerOf(const QString& path)
{
    const auto trailer = TExecutableTrailer::Read(path);
    if (!trailer)
        throw std::runtime_error(path.toStdString() + " has no trailer");
    return *trailer;
}

std::string CarriedPlayer(const QString& fix)
{
    TMemoryStream file(ReadFileBytes(fix));
    TBaggage container;
    container.Open(file);
    return container.ReadItem("Player.exe");
}

double MeanDifference(std::string_view ours, std::string_view theirs)
{
    double sum = 0;
    for (std::size_t index = 0; index < ours.size(); ++index)
        sum += std::abs(std::uint8_t(ours[index]) - std::uint8_t(theirs.at(index)));
    return sum / double(ours.size());
}

class Installed : public testing::TestWithParam<Install>
{
protected:
    void SetUp() override
    {
        QStringList command{CMAKE_COMMAND, "--install", BuildPath({}), "--prefix", Prefix.Path()};
        if (GetParam() == Install::Stripped)
            command << "--strip";
        RunTool(command);
    }

    QString Path(const QString& relative) const { return Prefix.Path(relative); }

    TTempFolder Prefix;
};

TEST_P(Installed, ProgramsKeepTheirTrailersAndFixCarriesTheInstalledPlayer)
{
    const QString player = Path("bin/Player");
    const TExecutableTrailer trailer = TrailerOf(player);
    EXPECT_EQ(trailer.Version, PlayerVersion);
    EXPECT_EQ(trailer.ContainerOffset, SiblingContainer);
    EXPECT_EQ(TrailerOf(Path("bin/Fix")).Version, FixVersion);
    // Not EXPECT_EQ, whose report of two programs' difference would take a long time and much memory.
    EXPECT_TRUE(CarriedPlayer(Path("bin/Fix")) == ReadFileBytes(player));
    const bool smaller = QFileInfo(player).size() < QFileInfo(BuildPath("bin/Player")).size();
    EXPECT_EQ(smaller, GetParam() == Install::Stripped);
}

TEST_P(Installed, HostCompilesAgainstVorbeoAndPlaysAClip)
{
    const TTempFolder work;
    const QString host = work.Path("play_clip");
    const QStringList flags = QString(HOST_FLAGS).split(u' ', Qt::SkipEmptyParts);
    RunTool(QStringList{CMAKE_C_COMPILER, SourcePath("tests/vorbeo/host/PlayClip.c"), "-I" + Path("include"), "-o",
                        host, "-L" + Path(LIBDIR), "-Wl,-rpath," + Path(LIBDIR), "-lVorbeo", "-pthread"} +
            flags);
    const std::string clip = OggClip({.Picture = "color=red:s=160x120:r=25", .Sound = "", .Seconds = 0.4});
    const std::string output = RunTool({host, work.Write("clip.ogg", clip)});
    ASSERT_EQ(output.substr(0, 6), "12356\n");
    EXPECT_LT(MeanDifference(output.substr(6, FrameBytes), ReferenceFrames(clip).substr(0, FrameBytes)), 2);
}

// The sample's help is found from the Player's folder, so F1 shows that the two lie as they should.
TEST_P(Installed, PlayerOpensTheInstalledSampleAndItsHelp)
{
    const TDesktop desktop;
    const TSoundServer sound;
    TPlayerRun run(Path("bin/Player"), {"/BAG=" + Path("share/player/sample/COURSE.BAG"), "/FILE"});
    ASSERT_EQ(run.NextNode(), SampleUnits);
    const QString frame = desktop.WaitForWindow(SampleFrame);
    const QString shots = BuildPath("screens/install");
    QDir().mkpath(shots);
    desktop.SaveScreenshot(shots + "/" + testing::PrintToString(GetParam()).c_str() + ".png");
    desktop.Xdotool({"windowactivate", "--sync", frame});
    desktop.Key("F1");
    EXPECT_TRUE(run.WaitForMessage("Browser loaded chm:/start.htm")) << run.Errors();
    EXPECT_EQ(run.Terminate(), 0) << run.Errors();
}

// The first request loads libcurl from a module inside the Player's own file, which must come through the install
// whole.
TEST_P(Installed, PlayerOpensTheSampleFromAServer)
{
    const THttpServer server(ServeFiles({{"COURSE.BAG", ReadFileBytes(Path("share/player/sample/COURSE.BAG"))}}));
    const TDesktop desktop;
    const TSoundServer sound;
    TPlayerRun run(Path("bin/Player"), {"/BAG=" + server.Url("/COURSE.BAG"), "/FILE"});
    ASSERT_EQ(run.NextNode(), SampleUnits) << run.Errors();
    EXPECT_EQ(run.Terminate(), 0) << run.Errors();
}

// Fix looks for Players named "!*.EXE" in the maker's folder under the program files, each with its course beside it.
TEST_P(Installed, FixReplacesAnOlderPlayerWhichThenOpensItsCourse)
{
    const TTempFolder programs;
    const std::string newPlayer = ReadFileBytes(Path("bin/Player"));
    const std::string oldPlayer = newPlayer.substr(0, newPlayer.size() - TExecutableTrailer::Size) +
                                  TExecutableTrailer{{17, 2, 0, 9}, SiblingContainer}.ToBytes();
    const QString installed = programs.Write("Brightfold/London/!London.exe", oldPlayer);
    QFile::setPermissions(installed, QFile::permissions(Path("bin/Player")));
    ASSERT_TRUE(QFile::copy(Path("share/player/sample/COURSE.BAG"), programs.Path("Brightfold/London/!London.bag")));

    const TDesktop desktop;
    TChildProcess fix({Path("bin/Fix")}, {"ProgramFiles=" + programs.Path()}, programs.Path());
    const QString window = desktop.WaitForWindow("^Fix$");
    desktop.Click(window, FixStartButton);
    ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(installed) == newPlayer; })) << fix.Errors();
    desktop.PressCloseBox(window);
    EXPECT_EQ(fix.WaitForExit(), 0) << fix.Errors();
    EXPECT_EQ(TrailerOf(installed).Version, PlayerVersion);

    const TSoundServer sound;
    TPlayerRun run(installed, {"/FILE"});
    ASSERT_EQ(run.NextNode(), SampleUnits);
    desktop.WaitForWindow(SampleFrame);
    EXPECT_EQ(run.Terminate(), 0) << run.Errors();
}

INSTANTIATE_TEST_SUITE_P(Installs, Installed, testing::Values(Install::AsBuilt, Install::Stripped),
                         testing::PrintToStringParamName());

} // namespace
