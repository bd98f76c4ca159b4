#include "base/images/collection/SmallCol.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

using namespace std::string_literals;
using testing::StrEq;
using testing::ThrowsMessage;

const std::string Unsorted = "\x0E\0\0\0B.WAV\r\nA.PNG\r\n\0\0\0\0\2\0\0\0\2\0\0\0\3\0\0\0bbaaa"s;

TSmallFilesCollection Read(const std::string& bytes)
{
    TMemoryStream stream(bytes);
    TSmallFilesCollection collection;
    collection.ReadData(stream);
    return collection;
}

TEST(SmallFiles, AreFoundByNameInAnyCaseAndSurviveARoundTrip)
{
    TMemoryStream written;
    Read(Unsorted).WriteData(written);
    const TSmallFilesCollection collection = Read(written.Bytes());

    EXPECT_EQ(collection.FileList().join(' '), "A.PNG B.WAV");
    EXPECT_EQ(collection.GetFileStream("b.wav")->ReadToEnd(), "bb");
    EXPECT_EQ(collection.GetFileBytes("a.Png"), "aaa");
    EXPECT_THAT([&] { collection.GetFileStream("abc.png"); },
                ThrowsMessage<Exception>(StrEq("File ABC.PNG not found (TSmallFilesCollection)")));
    EXPECT_TRUE(Read("\0\0\0\0"s).FileList().isEmpty());
}

TSmallFilesCollection ReadInPlace(const std::string& bytes)
{
    TSmallFilesCollection collection;
    collection.ReadDataInPlace(bytes);
    return collection;
}

// Each line of the names has its record, an empty one too, and a line may end in CR or LF alone.
TEST(SmallFiles, GiveEachLineOfTheNamesItsRecord)
{
    const std::string lines = "\x15\0\0\0A.PNG\r\n\r\nB.WAV\nC.MP3\r"s;
    const std::string records = "\0\0\0\0\1\0\0\0\1\0\0\0\1\0\0\0\2\0\0\0\2\0\0\0\4\0\0\0\3\0\0\0"s;
    const std::string bytes = lines + records + "aebbccc";
    for (const auto read : {Read, ReadInPlace}) {
        const TSmallFilesCollection collection = read(bytes);
        EXPECT_EQ(collection.FileList().join(' '), " A.PNG B.WAV C.MP3");
        EXPECT_EQ(collection.GetFileBytes("a.png"), "a");
        EXPECT_EQ(collection.GetFileBytes("b.wav"), "bb");
        EXPECT_EQ(collection.GetFileBytes("c.mp3"), "ccc");

        TMemoryStream written;
        collection.WriteData(written);
        EXPECT_EQ(Read(written.Bytes()).GetFileBytes("b.wav"), "bb");
    }
}

TEST(SmallFiles, RefuseDamagedData)
{
    std::string firstFileTooLong = Unsorted;
    firstFileTooLong[22] = 9;
    for (const auto read : {Read, ReadInPlace}) {
        for (std::size_t length = 0; length < Unsorted.size(); ++length)
            EXPECT_THROW(read(Unsorted.substr(0, length)), EReadError) << length;
        EXPECT_THROW(read(firstFileTooLong), EReadError);
    }
}

TEST(SmallFiles, ReadInPlaceAreCopiedOnlyToBeChanged)
{
    // Whichever change comes first copies the bytes.
    for (const bool deleteFirst : {false, true}) {
        std::string block = Unsorted;
        TSmallFilesCollection collection;
        collection.ReadDataInPlace(block);
        EXPECT_EQ(collection.FileList().join(' '), "A.PNG B.WAV");
        EXPECT_EQ(collection.GetFileBytes("b.wav"), "bb");
        EXPECT_EQ(collection.GetTotalSize(), 5);

        if (deleteFirst)
            collection.Delete("a.png");
        collection.Add("C.TXT", "c");
        collection.Delete("a.png");
        block.assign(block.size(), 'x');
        EXPECT_EQ(collection.GetFileBytes("b.wav"), "bb") << deleteFirst;
        EXPECT_EQ(collection.GetFileBytes("c.txt"), "c") << deleteFirst;
        EXPECT_EQ(collection.GetTotalSize(), 3) << deleteFirst;
    }
}

TEST(SmallFiles, MirrorAFolder)
{
    const QTemporaryDir folder;
    SafeSave(folder.filePath("one.bmp"), "1");
    SafeSave(folder.filePath("two.bmp"), "22");
    TSmallFilesCollection collection;
    collection.SetFilePath(folder.path());
    EXPECT_EQ(collection.FileList().join(' '), "ONE.BMP TWO.BMP");

    collection.Delete("one.bmp");
    EXPECT_EQ(collection.GetFileBytes("two.bmp"), "22");
    SafeSave(folder.filePath("two.bmp"), "new");
    collection.LoadFiles();
    EXPECT_EQ(collection.GetFileBytes("two.bmp"), "new");
    EXPECT_EQ(collection.GetTotalSize(), 3);
}

TEST(SmallFiles, ReadNoListedNameFromOutsideTheirFolder)
{
    const QTemporaryDir root;
    QDir(root.path()).mkdir("inner");
    const QString inner = root.filePath("inner");
    SafeSave(inner + "/one.bmp", "1");
    SafeSave(root.filePath("SECRET.TXT"), "secret");
    for (const QString& name : {QString("../SECRET.TXT"), root.filePath("SECRET.TXT")}) {
        TSmallFilesCollection collection;
        collection.SetFilePath(inner);
        collection.Add(name, "kept");
        EXPECT_THROW(collection.LoadFiles(), EFOpenError) << name.toStdString();
        EXPECT_EQ(collection.GetFileBytes(name), "kept");
        EXPECT_EQ(collection.GetFileBytes("ONE.BMP"), "1");
    }
}

} // namespace
