#include "platform/core/Files.h"
#include "platform/core/EmbeddedModule.h"
#include "platform/core/Paths.h"
#include "platform/core/Streams.h"
#include "platform/core/Trailer.h"
#include "platform/core/Zip.h"
#include "support/common/Printers.h"
#include "support/common/Process.h"

#include <gmock/gmock.h>

#include <csignal>
#include <iostream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

std::string_view SampleModuleImage();

namespace {

std::string LongText()
{
    std::string text;
    for (int line = 0; line < 20'000; ++line)
        text += "Line " + std::to_string(line * line) + '\n';
    return text;
}

} // namespace

TEST(Streams, ACountBeyondTheEndIsRefusedBeforeAllocating)
{
    TMemoryStream stream("abcdef");
    EXPECT_THROW(stream.ReadBytes(std::int64_t(1) << 60), EReadError);
    stream.Seek(-2, SeekOrigin::End);
    EXPECT_EQ(stream.ReadToEnd(), "ef");
    EXPECT_THROW(stream.ReadValue<char>(), EReadError);
    EXPECT_THROW(TFileStream(TTempFolder().Path()), EFOpenError);
}

TEST(Streams, InMemoryReadNothingOutsideTheirBytes)
{
    const std::string bytes = "abcdef";
    TMemoryStream owned(bytes);
    TViewStream view(bytes);
    for (TStream* stream : {static_cast<TStream*>(&owned), static_cast<TStream*>(&view)}) {
        const struct
        {
            std::int64_t position;
            std::int64_t count;
            std::string_view read;
        } cases[] = {{0, 4, "abcd"}, {4, 9, "ef"}, {6, 1, ""}, {9, 1, ""}, {-3, 5, ""}, {2, -1, ""}, {2, 0, ""}};
        for (const auto& [position, count, read] : cases) {
            char buffer[16] = {};
            stream->SetPosition(position);
            EXPECT_EQ(stream->Read(buffer, count), std::ssize(read)) << position << " " << count;
            EXPECT_EQ(std::string_view(buffer, read.size()), read);
            EXPECT_EQ(stream->Position(), position + std::ssize(read));
        }
    }
}

TEST(Paths, AreFoundWithEitherSlashInAnyCase)
{
    const TTempFolder folder;
    const QString file = folder.Write("Übung/Bild.png", "x");
    EXPECT_EQ(ResolvePath(folder.Path() + "\\üBUNG\\BILD.PNG"), file);
    EXPECT_EQ(ResolvePath(folder.Path("übung/New.txt")), folder.Path("Übung/New.txt"));
    EXPECT_EQ(ChangeFileExt("a.b\\c", ".d"), "a.b\\c.d");
}

TEST(Paths, OutsideNamesStayInsideTheirFolder)
{
    const TTempFolder folder;
    const QString inside = folder.Write("course/Media/a.mp3", "x");
    folder.Write("course2/secret", "x");
    QFile::link(folder.Path("course2"), folder.Path("course/link"));
    QFile::link(folder.Path("absent"), folder.Path("course/dangling"));

    EXPECT_EQ(ConfinePath(folder.Path("course"), "x\\..\\media\\A.MP3"), inside);
    EXPECT_EQ(ConfinePath(folder.Path("new"), "a/b"), folder.Path("new/a/b"));
    for (const char* name :
         {"", ".", "..", "../course2/secret", "a\\..\\..\\b", "/etc/passwd", "C:\\x", "link/secret", "dangling"})
        EXPECT_EQ(ConfinePath(folder.Path("course"), name), std::nullopt) << name;
    EXPECT_EQ(ToPathComponent("../a:b"), ".._a_b");
    EXPECT_EQ(ToPathComponent(".."), "_..");
}

TEST(SafeSave, KeepsTheModeAndMakesTheBackup)
{
    const TTempFolder folder;
    const QString file = folder.Write("plan", "old");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ExeOwner);
    const auto mode = QFile::permissions(file);

    SafeSave(file, "new", {.BackupPath = folder.Path("plan.bak")});

    EXPECT_EQ(ReadFileBytes(file), "new");
    EXPECT_EQ(ReadFileBytes(folder.Path("plan.bak")), "old");
    EXPECT_EQ(QFile::permissions(file), mode);
    EXPECT_THAT(folder.Names(), ElementsAre("plan", "plan.bak"));
}

TEST(SafeSave, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    const TTempFolder folder;
    const QString file = folder.Write("plan", "old");
    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    const rlimit tight{100, usual.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);

    setrlimit(RLIMIT_FSIZE, &tight);
    EXPECT_THROW(SafeSave(file, LongText()), EWriteError);
    setrlimit(RLIMIT_FSIZE, &usual);

    EXPECT_EQ(ReadFileBytes(file), "old");
    EXPECT_THAT(folder.Names(), ElementsAre("plan"));
}

TEST(SafeSave, AKilledProcessLeavesAWholeFile)
{
    const TTempFolder folder;
    const std::string versions[] = {std::string(2'000'000, 'a'), std::string(1'000'000, 'b')};
    const QString file = folder.Write("plan", versions[0]);
    for (int round = 0; round < 20; ++round) {
        const pid_t saver = fork();
        for (int i = 1; saver == 0; ++i)
            SafeSave(file, versions[i % 2]);
        usleep(1000 + 1300 * round);
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
        const std::string found = ReadFileBytes(file);
        ASSERT_TRUE(found == versions[0] || found == versions[1]) << found.size();
    }
    // What the killed saves left beside it goes with the next one.
    SafeSave(file, versions[0]);
    EXPECT_THAT(folder.Names(), ElementsAre("plan"));
}

TEST(SafeSave, RemovesNothingButTheLeftoversOfKilledSaves)
{
    const TTempFolder folder;
    const QString file = folder.Write("plan", "old");
    const QString kept[] = {".saving-0123ABC",      ".saving-0123ABCDE", ".saving-0123abcd", "x.saving-0123ABCD",
                            ".saving-0123ABCD.txt", ".saving-0123ABCG",  "saving-0123ABCD"};
    for (const QString& name : kept)
        folder.Write(name, "not ours");
    folder.Write(".saving-FEDCBA98/inside", "a folder");
    folder.Write(".saving-0123ABCD", "left by a killed save");
    // Another process saving right now holds its file locked.
    const QString beingWritten = folder.Write(".saving-89ABCDEF", "half");
    const int held = ::open(beingWritten.toUtf8().constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    SafeSave(file, "new");
    ::close(held);

    QStringList expected = {".saving-89ABCDEF", ".saving-FEDCBA98", "plan"};
    for (const QString& name : kept)
        expected.append(name);
    expected.sort();
    EXPECT_EQ(folder.Names(), expected);
    EXPECT_EQ(ReadFileBytes(file), "new");
}

// As two Players of one learner do, each removing leftovers beside the other's saves.
TEST(SafeSave, TwoProcessesSavingInOneFolderLoseNoSave)
{
    const TTempFolder folder;
    const std::string bytes(300'000, 'x');
    const auto saveOften = [&](const QString& name) {
        for (int round = 0; round < 200; ++round)
            SafeSave(folder.Path(name), bytes + std::to_string(round), {.BackupPath = folder.Path(name + ".bak")});
    };
    const pid_t other = fork();
    if (other == 0) {
        try {
            saveOften("first");
        } catch (const std::exception& error) {
            std::cerr << error.what() << std::endl;
            _exit(1);
        }
        _exit(0);
    }
    EXPECT_NO_THROW(saveOften("second"));
    int status = 0;
    waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_THAT(folder.Names(), ElementsAre("first", "first.bak", "second", "second.bak"));
    EXPECT_EQ(ReadFileBytes(folder.Path("first")), bytes + "199");
}

TEST(SafeSave, FilesSetAsideDoNotReplaceEachOther)
{
    const TTempFolder folder;
    const QString first = SetFileAside(folder.Write("plan", "1"));
    const QString second = SetFileAside(folder.Write("plan", "2"));
    EXPECT_EQ(ReadFileBytes(first) + ReadFileBytes(second), "12");
}

TEST(SafeSave, ReplaceFileFindsItsTargetInAnyCase)
{
    const TTempFolder folder;
    const QString plan = folder.Write("Plan", "old");
    ReplaceFile(folder.Write("merged", "new"), folder.Path() + "\\PLAN");
    EXPECT_THROW(ReplaceFile(folder.Path("merged"), plan), EWriteError);
    EXPECT_EQ(ReadFileBytes(plan), "new");
    EXPECT_THAT(folder.Names(), ElementsAre("Plan"));
}

TEST(Zip, ReadsEveryMethodOf7Zip)
{
    const TTempFolder folder;
    folder.Write("Sub/Слова.txt", LongText());
    for (const QString method : {"Copy", "Deflate", "BZip2", "LZMA", "PPMd"}) {
        RunTool({"7z", "a", "-tzip", "-mm=" + method, method + ".zip", "Sub"}, folder.Path());
        const auto zip = TZipArchive::Read(ReadFileBytes(folder.Path(method + ".zip")));
        const std::string* member = zip.Find("sub\\слова.TXT");
        EXPECT_TRUE(member && *member == LongText()) << method.toStdString();
    }
}

TEST(Zip, OursPassTheTestOf7Zip)
{
    const TTempFolder folder;
    TZipArchive zip;
    zip.Put("Übung.xml", "replaced");
    zip.Put("Empty", "");
    zip.Put("üBUNG.xml", LongText());
    const QString file = folder.Write("a.zip", zip.Write());

    EXPECT_THAT(RunTool({"7z", "t", file}), HasSubstr("Files: 2"));
    EXPECT_TRUE(RunTool({"7z", "e", "-so", file, "üBUNG.xml"}) == LongText());
    EXPECT_TRUE(TZipArchive::Read(TZipArchive().Write()).Members().empty());
    // Each member is marked as a desktop's file to be archived, not with a Unix file mode.
    const std::string listing = RunTool({"7z", "l", "-slt", file});
    const auto count = [&](std::string_view line) {
        int found = 0;
        for (auto at = listing.find(line); at != std::string::npos; at = listing.find(line, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("\nHost OS = FAT\n"), 2);
    EXPECT_EQ(count("\nAttributes = A\n"), 2);
    EXPECT_EQ(TZipArchive::Read(ReadFileBytes(file)).Members().size(), 2u);
}

TEST(Zip, RefusesWhatItCannotReadWhole)
{
    const TTempFolder folder;
    folder.Write("a.txt", LongText());
    const auto zipped = [&](const QString& option) {
        QFile::remove(folder.Path("a.zip"));
        RunTool({"7z", "a", "-tzip", option, "a.zip", "a.txt"}, folder.Path());
        return ReadFileBytes(folder.Path("a.zip"));
    };
    const std::string good = zipped("-mm=Copy");
    std::string flipped = good;
    flipped[1000] ^= 1;

    EXPECT_THAT([&] { TZipArchive::Read(zipped("-psecret")); }, ThrowsMessage<EZipError>(HasSubstr("encrypted")));
    EXPECT_THAT([&] { TZipArchive::Read(good, 1000); }, ThrowsMessage<EZipError>(HasSubstr("too large")));
    for (const std::string& bad : {zipped("-mm=Deflate64"), flipped, good.substr(0, good.size() - 30), std::string()})
        EXPECT_THROW(TZipArchive::Read(bad), EZipError);
}

TEST(Zip, InflateRefusesCutAndOversizedStreams)
{
    const std::string packed = Deflate(LongText());
    EXPECT_TRUE(Inflate(packed) == LongText());
    EXPECT_THROW(Inflate(packed.substr(0, packed.size() - 1)), EZipError);
    EXPECT_THROW(Inflate(packed, 1000), EZipError);
}

TEST(Executable, CarriesTheTrailerThatTheBuildStamped)
{
    const auto trailer = TExecutableTrailer::Read(ProgramFileName());
    ASSERT_TRUE(trailer);
    EXPECT_THAT(trailer->Version, ElementsAre(1, 2, 3, 40000));
    EXPECT_EQ(trailer->ContainerOffset, -128);
    EXPECT_TRUE(ReadFileBytes(ProgramFileName()).ends_with(trailer->ToBytes()));
    EXPECT_FALSE(TExecutableTrailer::Read("/bin/sh"));
}

TEST(Executable, LoadsEachEmbeddedModuleOnce)
{
    // Loaded modules stay for the life of the process, so a repeated run of this test loads new names.
    static int run = 0;
    const std::string suffix = std::to_string(++run);
    const std::string first = "first" + suffix, second = "second" + suffix;
    const auto count = [](const std::string& name) {
        return TEmbeddedModule(name.c_str(), SampleModuleImage()).Bind<int()>("CountCalls")();
    };
    EXPECT_EQ(count(first), 1);
    EXPECT_EQ(count(second), 1);
    EXPECT_EQ(count(first), 2);
    EXPECT_THROW(TEmbeddedModule(first.c_str(), {}).Bind<int()>("Absent"), EModuleError);
    EXPECT_THROW(TEmbeddedModule("damaged", "not a module"), EModuleError);
}
