#include "coursedata/container/BagObject.h"
#include "coursedata/container/MultimediaIO.h"
#include "platform/core/Paths.h"
#include "platform/core/Trailer.h"
#include "support/common/Printers.h"
#include "support/common/Replacements.h"
#include "support/common/WaitFor.h"
#include "support/containers/OpenCourse.h"
#include "support/http/HttpServer.h"
#include "support/http/Nginx.h"

#include <QDir>

#include <gmock/gmock.h>

#include <thread>

using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

const std::string Sound = [] {
    std::string bytes;
    for (int i = 0; i < 70'001; ++i)
        bytes += char(i * 7 + i / 256);
    return bytes;
}();

TContainerWriter SmallCourse()
{
    return TContainerWriter().Add("intro.wav", Sound).Add("empty.txt", "").Add("übung.txt", "Text");
}

std::string WithItem(const std::string& bytes, const TContainerFormat& format = {})
{
    return TContainerWriter().Add("A.TXT", bytes).Bytes(format);
}

const std::string ElfStart = "\177ELF" + std::string(60, '\0');

std::string Trailer(std::int32_t containerOffset)
{
    return TExecutableTrailer{.ContainerOffset = containerOffset}.ToBytes();
}

struct Container : testing::Test
{
    void Open(const QString& name, const std::string& bytes) { baggage.Open(folder.Write(name, bytes)); }

    TTempFolder folder;
    TBaggage baggage;
};

} // namespace

TEST_F(Container, GivesTheSameItemsInEveryForm)
{
    const TContainerWriter course = SmallCourse();
    const std::string packed = course.Bytes({.Compressed = true, .Scrambled = true});
    course.SaveAsFolder(folder.Path("loose"));
    folder.Write("PLAYER.BAG", packed);
    folder.Write("Split.1.BAG", TContainerWriter().Add("intro.wav", Sound).AddVolume("MORE.BAG").Bytes());
    folder.Write("more.bag", TContainerWriter(course).Remove("intro.wav").Bytes());
    const TNginx nginx(folder.Path());
    const THttpServer server(ServeFiles({{"courses/a.bag", packed}}));

    const QStringList locations{
        folder.Write("two.bag", course.Bytes({.Version = 2})),
        folder.Write("three.bag", course.Bytes()),
        folder.Write("packed.bag", packed),
        folder.Write("mz.exe", course.Bytes({.Compressed = true}, ExecutableStub())),
        folder.Write("elf.exe", course.Bytes({}, ElfStart) + Trailer(ElfStart.size())),
        folder.Write("player.exe", ElfStart + Trailer(-128)),
        folder.Write("player.dll", TContainerWriter().Add("intro.wav", "old").Bytes({.Link = -128}, ExecutableStub())),
        folder.Write("split.bag", TContainerWriter().Add("intro.wav", "old").Bytes()),
        folder.Path("LOOSE"),
        nginx.Url("/packed.bag"),
        nginx.Url("/two.bag"),
        server.Url("/courses/a.bag", "httpbag"),
    };
    for (const QString& location : locations) {
        SCOPED_TRACE(location.toStdString());
        baggage.Close();
        baggage.Initialize("/BAG=\"" + location + '"');
        EXPECT_TRUE(baggage.ReadItem("c:\\media\\INTRO.WAV") == Sound);
        EXPECT_EQ(baggage.ReadItem("ÜBUNG.TXT"), "Text");
        EXPECT_EQ(baggage.ReadItem("empty.txt"), "");
        EXPECT_FALSE(baggage.FileExists("other.wav"));
        EXPECT_EQ(baggage.ListItems("[a-f]*.T?T").join(',').toLower(), "empty.txt");
    }
}

TEST_F(Container, RefusesDamagedFiles)
{
    const std::string good = SmallCourse().Bytes();
    const std::string packed = SmallCourse().Bytes({.Compressed = true});
    const auto patched = [&](int position, std::string_view bytes, const std::string& bag = {}) {
        return std::string(bag.empty() ? good : bag).replace(position, bytes.size(), bytes);
    };
    const std::pair<std::string, const char*> cases[] = {
        {good.substr(0, 10), "GetBaggageLocation failed"},
        {"<html><body>Please log in to the hotel's network</body></html>", "hotel's network"},
        {patched(5, "\4"), "Wrong version!"},
        {patched(10, "\xFF\xFF\xFF\xFF"), "Unexpected EOF"},
        // A header cut short still names its table, which is what is missing.
        {good.substr(0, 33), "Unexpected EOF"},
        {ExecutableStub() + good.substr(0, 17), "Could not read baggage header!"},
        {patched(14, "\x40"), "Wrong header size (64)"},
        {patched(16, "\x15"), "entry size (21)"},
        // A packed table that inflates to fewer entries than counted, or claims more bytes than the file has.
        {patched(10, "\4", packed), "Unexpected EOF"},
        {patched(6, "\xFF\xFF\xFF\x7F", packed), "Unexpected EOF"},
        {good.substr(0, good.size() - 1), "beyond actual size"},
        // Size 2 at offset 0xFFFFFFFF, which ends at 1 in 32 bits.
        {patched(49, std::string_view("\2\0\0\0\xFF\xFF\xFF\xFF", 8)), "beyond actual size"},
        {ExecutableStub(0), "Wrong signature!\n\n4D 5A 00"},
        {ExecutableStub(-2), "Wrong signature!\n\n4D 5A 00"},
        {ExecutableStub(60), "Could not read baggage header!"},
        {ExecutableStub(ExecutableStubSize), "Could not read baggage header!"},
        {ExecutableStub(65), "beyond stream"},
        {ExecutableStub(-128), "beyond stream"},
    };
    for (const auto& damage : cases)
        EXPECT_THAT([&] { Open("bad.bag", damage.first); }, ThrowsMessage<EBaggage>(HasSubstr(damage.second)));
    EXPECT_THAT([&] { Open("bad.bag", patched(38, "\x55\xAA\x55\xAA\x55\xAA", packed)); },
                ThrowsMessage<Exception>("The compressed data is damaged"));
    EXPECT_THAT([&] { baggage.Open(folder.Path("none")); }, ThrowsMessage<EBaggage>(HasSubstr("does not exist")));
    // A stream without a container is read from where its probe points: far behind its end.
    TMemoryStream noContainer(std::string(40, 'x'));
    EXPECT_THAT([&] { baggage.Open(noContainer); }, ThrowsMessage<EBaggage>("Could not read baggage header!"));
    EXPECT_TRUE(baggage.IsEmpty());
}

TEST_F(Container, ShowsTheBytesThatAreNoContainer)
{
    const QString cut = folder.Write("cut.bag", std::string("BFBL\0\3\0\0\0\0", 10));
    std::string otherSignature = ExecutableStub() + WithItem("x");
    otherSignature.replace(ExecutableStubSize + 3, 1, "X");
    const std::pair<QString, std::string> cases[] = {
        {cut, "GetBaggageLocation failed for \"" + cut.toStdString() +
                  "\" (10)!\n\n42 46 42 4C 00 03 00 00 00 00  B F B L . . . . . .  (10 bytes)"},
        {folder.Write("other.exe", otherSignature),
         "Wrong signature!\n\n42 46 42 58 00 03 00 00 00 00 01 00 00 00  B F B X . . . . . . . . . .  (14 bytes)"},
    };
    for (const auto& [location, message] : cases)
        EXPECT_THAT([&] { baggage.Open(location); }, ThrowsMessage<EBaggage>(testing::StrEq(message)));
}

TEST_F(Container, SearchesTheHighestOrderFirst)
{
    Open("first.bag", WithItem("first"));
    Open("second.bag", WithItem("second"));
    EXPECT_EQ(baggage.ReadItem("a.txt"), "second");
    Open("high.bag", WithItem("high", {.Order = 9}));
    Open("last.bag", WithItem("last"));
    Open("low.bag", WithItem("low", {.Order = -3}));
    EXPECT_EQ(baggage.ReadItem("a.txt"), "high");
    EXPECT_THAT([&] { Open("twin.bag", WithItem("", {.Order = 1})); }, ThrowsMessage<EListError>("Duplicate Entry"));
    EXPECT_TRUE(baggage.IsOpen("HIGH.BAG"));
    EXPECT_FALSE(baggage.IsOpen("twin.bag"));
}

TEST_F(Container, OpensEachVolumeOnceInNameOrderAndOnlyFromItsFolder)
{
    folder.Write("in/c.2.bag", TContainerWriter().Add("A.TXT", "two").AddVolume("C.BAG").Bytes());
    folder.Write("in/C.1.BAG", TContainerWriter().Add("A.TXT", "one").AddVolume("c.2.bag").Bytes());
    Open("in/c.bag", WithItem("base"));
    EXPECT_EQ(baggage.Locations().size(), 3);
    EXPECT_EQ(baggage.ReadItem("a.txt"), "two");

    folder.Write("x.bag", WithItem("outside"));
    EXPECT_THROW(Open("in/evil.bag", TContainerWriter().AddVolume("../x.bag").Bytes()), EBaggage);
    EXPECT_EQ(baggage.ReadItem("a.txt"), "two");
}

TEST_F(Container, AVolumeThatFailsLeavesTheContainersBeforeItOpen)
{
    std::string damaged = WithItem("one");
    damaged[5] = 4;
    folder.Write("course.1.bag", damaged);
    EXPECT_THAT([&] { Open("course.bag", WithItem("base")); }, ThrowsMessage<EBaggage>("Wrong version!"));
    EXPECT_EQ(baggage.Locations().size(), 1);
    EXPECT_EQ(baggage.ReadItem("a.txt"), "base");
}

TEST_F(Container, TakesTheCourseFromUpperCaseBagSwitches)
{
    const QString course = folder.Write("it's a.bag", WithItem("x"));
    const struct
    {
        QStringList parameters;
        bool opens;
    } cases[] = {
        {{"/BAG=" + course}, true},
        {{"/BAG=\"" + course + '"'}, true},
        {{"/BAG='" + QString(course).replace("'", "''") + "'"}, true},
        {{"/BAG=\"'" + QString(course).replace("'", "''") + "'\""}, true},
        {{"/bag=" + course}, false},
        {{"-x/BAG=" + course}, false},
    };
    for (const auto& [parameters, opens] : cases) {
        SCOPED_TRACE(parameters.join(' ').toStdString());
        baggage.Close();
        baggage.OpenStartupLocations(parameters);
        EXPECT_EQ(baggage.IsEmpty(), !opens);
    }
    baggage.Close();
    baggage.InitializeLocations({"/bag=" + course});
    EXPECT_FALSE(baggage.IsEmpty());
}

TEST_F(Container, ReadsTheDiskOnlyWhileNoContainerIsOpen)
{
    const QString loose = folder.Write("loose.txt", "disk");
    EXPECT_TRUE(baggage.FileExists(loose));
    EXPECT_EQ(baggage.ReadItem(loose), "disk");
    folder.Write("media/introduction.wav", "long");
    baggage.Open(folder.Path("media"));
    EXPECT_EQ(baggage.ReadItem(baggage.GetLocation() + "INTRODUCTION.WAV"), "long");
    for (const QString& outside : {loose, folder.Path("media/../loose.txt"), QString("../loose.txt")}) {
        EXPECT_FALSE(baggage.FileExists(outside));
        EXPECT_THAT([&] { baggage.ReadItem(outside); },
                    ThrowsMessage<EBaggage>(HasSubstr("TBaggageStream.Create failed")));
    }
    EXPECT_THROW(baggage.ReadItem(loose, smAbortOnExcept), EAbort);
    EXPECT_EQ(baggage.ReadItem(loose, smExternal), "disk");

    Open("a.bag", TContainerWriter().Add("twelve_chars", "cut").Bytes());
    EXPECT_EQ(baggage.ReadItem("twelve_chars_and_more.txt"), "cut");
    EXPECT_THROW(baggage.ReadItem(loose), EBaggage);

    TBaggage inMemory;
    TMemoryStream course(TContainerWriter().Add("a.txt", "x").Bytes());
    inMemory.Open(course);
    EXPECT_THROW(inMemory.ReadItem(loose), EBaggage);
}

TEST_F(Container, AnItemThatCannotBeOpenedIsNamedInTheMessage)
{
    Open("a.bag", WithItem("x"));
    const std::pair<QString, const char*> cases[] = {
        {"NOPE.AVI", "TBaggageStream.Create failed (NOPE.AVI)!\r\nThe course has no item of this name."},
        {"", "TBaggageStream.Create failed ()!\r\nNo item was named."},
        {"media/", "TBaggageStream.Create failed (media/)!\r\nNo item was named."},
    };
    for (const auto& [name, message] : cases)
        EXPECT_THAT([&] { baggage.CreateStream(name); }, ThrowsMessage<EBaggage>(testing::StrEq(message)))
            << name.toStdString();
}

TEST_F(Container, AFolderAnswersAtOnceAndTheSameOnceListed)
{
    // So many files that the listing is still running when the first names are asked for.
    QDir().mkpath(folder.Path("big"));
    for (int i = 0; i < 10'000; ++i)
        ASSERT_TRUE(QFile(folder.Path(QString("big/f%1.dat").arg(i))).open(QFile::WriteOnly));
    folder.Write("big/Intro.WAV", "intro");
    folder.Write("big/introduction.wav", "long");
    folder.Write("big/.hidden", "hidden");
    folder.Write("big/sub/inner.txt", "inner");
    folder.Write("outside.txt", "outside");
    QFile::link(folder.Path("outside.txt"), folder.Path("big/link.txt"));
    QFile::link(folder.Path("big/Intro.WAV"), folder.Path("big/inner link.wav"));
    const std::pair<QString, const char*> cases[] = {
        {"intro.wav", "intro"},
        {"c:\\media\\INTRO.WAV", "intro"},
        {"INTRODUCTION.WAV", "long"},
        {".hidden", nullptr},
        {"sub", nullptr},
        {"inner.txt", nullptr},
        {"../outside.txt", nullptr},
        {"link.txt", nullptr},
        {"inner link.wav", "intro"},
        {"..", nullptr},
        {"none.txt", nullptr},
    };
    const auto expectCases = [&] {
        for (const auto& [name, content] : cases) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(baggage.FileExists(name), content != nullptr);
            if (content) {
                EXPECT_EQ(baggage.ReadItem(name), content);
            }
        }
    };

    baggage.Open(folder.Path("big"));
    const auto bag = baggage.FindItem("f0.dat").Bag;
    ASSERT_TRUE(bag);
    EXPECT_FALSE(bag->IsListed());
    expectCases();
    ASSERT_TRUE(WaitFor([&] { return bag->IsListed(); }));
    expectCases();
    EXPECT_EQ(baggage.ListItems("IN*").join(','), "INNER LINK.W,INTRO.WAV,INTRODUCTION");
    EXPECT_EQ(baggage.ListItems("*.DAT").size(), 10'000);

    baggage.Open(folder.Path("big"));
    baggage.Close();
}

TEST_F(Container, ProbesExecutables)
{
    const QString player = folder.Write("Player", ElfStart + Trailer(-128));
    const QString marked = folder.Write("marked.exe", ExecutableStub(-2));
    EXPECT_TRUE(FileHasBaggage(player));
    EXPECT_FALSE(ExecutableHasBaggage(player, true));
    folder.Write("player.BAG", WithItem("x"));
    EXPECT_TRUE(ExecutableHasBaggage(player, true));
    EXPECT_TRUE(FileHasBaggage(marked));
    EXPECT_FALSE(ExecutableHasBaggage(marked, false));
    EXPECT_FALSE(FileHasBaggage(ProgramFileName()));

    baggage.OpenStartupLocations({"/TAGGED", "/BAG='" + folder.Path("Player.bag") + "'"});
    EXPECT_EQ(baggage.ReadItem("a.txt"), "x");
}

TEST_F(Container, ADamagedSiblingIsReportedAndNotPassedOver)
{
    const QString player = folder.Write("player.exe", ExecutableStub(-128));
    folder.Write("player.bag", "<html>The download has expired.</html>");
    EXPECT_TRUE(ExecutableHasBaggage(player, true));
    EXPECT_THAT([&] { baggage.Open(player); }, ThrowsMessage<EBaggage>(HasSubstr("The download has expired.")));
}

TEST_F(Container, ReadsInPiecesAndNothingOutsideTheItem)
{
    TMemoryStream source(SmallCourse().Bytes({.Scrambled = true}));
    baggage.Open(source);
    for (const TStreamModes modes : {TStreamModes(), TStreamModes(smReadPaged), TStreamModes(smReadAhead)}) {
        const auto stream = baggage.CreateStream("intro.wav", modes);
        std::string bytes;
        char piece[600];
        for (int size = 1; const auto got = stream->Read(piece, size); size = size * 7 % 599)
            bytes.append(piece, got);
        EXPECT_TRUE(bytes == Sound);
        for (const std::int64_t position : {std::int64_t(-5), stream->Size() + 10}) {
            stream->SetPosition(position);
            EXPECT_EQ(stream->Read(piece, sizeof piece), 0);
        }
    }
    EXPECT_EQ(baggage.TotalBytesRead(), 3 * std::ssize(Sound));
}

TEST_F(Container, WritesOnlyWhenAskedTo)
{
    const QString path = folder.Write("notes.txt", "abcd");
    EXPECT_THROW(baggage.CreateStream(path)->WriteBytes("x"), EBaggage);
    baggage.CreateStream(path, smWriteable)->WriteBytes("x");
    EXPECT_EQ(baggage.ReadItem(path), "xbcd");
}

TEST_F(Container, ServesThreadsWhileMoreContainersOpen)
{
    Open("course.bag", SmallCourse().Bytes({.Scrambled = true}));
    std::vector<std::jthread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([this] {
            for (int round = 0; round < 200; ++round)
                EXPECT_TRUE(baggage.ReadItem("intro.wav") == Sound);
        });
    for (int i = 0; i < 50; ++i)
        Open("more.bag", WithItem("x"));
}

TEST(MultimediaFile, OpensByItsNameOrShowsWhyNot)
{
    const TOpenCourse course(TContainerWriter().Add("A+B.AVI", "film"));
    const TMessageBoxLog boxes;
    EXPECT_EQ(GetMMIOFileName("A+B.AVI", smReadPaged), "C:\\0010.BAG+A+B.AVI");
    EXPECT_EQ(OpenMMIOFile("C:\\0010.BAG+A+B.AVI")->Modes, smReadPaged);
    EXPECT_EQ(OpenMMIOFile("C:\\zz.BAG+A+B.AVI")->ReadToEnd(), "film");
    EXPECT_EQ(OpenMMIOFile(GetMMIOFileName("NONE.AVI")), nullptr);
    EXPECT_EQ(boxes.Texts.size(), 1);
}
