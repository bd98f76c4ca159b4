#include "base/stores/IniFileRegistry.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "support/common/Folders.h"
#include "support/common/Printers.h"
#include "support/common/Process.h"
#include "support/common/Replacements.h"

#include <gmock/gmock.h>

TEST(IniFile, Utf16FileInACyrillicFolderKeepsItsOrder)
{
    const TTempFolder folder;
    const QString source = folder.Write("source", "\xEF\xBB\xBF"
                                                  "stray=1\r\n[Zeta]\r\n; note\r\n b = Жук \r\nplain words\r\na=1\r\n"
                                                  "[ Alpha ]\nя=2");
    const QString path =
        folder.Write("Профиль/Registry.ini", RunTool({"iconv", "-f", "UTF-8", "-t", "UTF-16LE", source}));

    TWideMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("ZETA", "B"), "Жук");
    ini.WriteString("zeta", "b", "日本");
    ini.WriteBool("Alpha", "new", true);
    ini.UpdateFile();

    EXPECT_EQ(ReadFileBytes(path),
              std::string(Utf8Bom) + "[Zeta]\r\nb=日本\r\nplain words\r\na=1\r\n\r\n[Alpha]\r\nя=2\r\nnew=1\r\n\r\n");
    const TWideMemIniFile again(path);
    EXPECT_EQ(again.ReadInteger("alpha", "Я", 0), 2);
    EXPECT_EQ(again.ReadSection("Zeta"), (QStringList{"b", "", "a"}));
    EXPECT_EQ(again.ReadSectionsWithPrefix("al"), QStringList{"Alpha"});
}

// Whatever the file was read as, it is written as UTF-8 with its mark, and a file of the Player's own reads as before.
TEST(IniFile, ReadsEachEncodingAndWritesUtf8WithItsMark)
{
    const QString name = "Jürgen Ærø €";
    const auto utf16 = [](const QString& text) {
        return std::string(reinterpret_cast<const char*>(text.utf16()), text.size() * sizeof(char16_t));
    };
    const struct
    {
        const char* file;
        std::string bytes;
        QString read;
    } cases[] = {
        {"UTF-16 with its mark", "\xFF\xFE" + utf16("[P]\r\nUser=" + name + "\r\n"), name},
        {"UTF-8 with its mark", std::string(Utf8Bom) + "[P]\r\nUser=" + Utf8Encode(name) + "\r\n\r\n", name},
        {"UTF-8 without a mark", "[P]\nUser=" + Utf8Encode(name) + "\n", name},
        {"code page 1252", "[P]\nUser=J\xFCrgen \xC6r\xF8 \x80\n", name},
        // Bytes that would be UTF-8 but for one sequence.
        {"1252, cut sequence", "[P]\nUser=\xC3\xBC\xC3\n", "Ã¼Ã"},
        {"1252, overlong", "[P]\nUser=\xC0\xAF\n", "À¯"},
        {"1252, surrogate", "[P]\nUser=\xED\xA0\x80\n", "í\u00A0€"},
    };
    for (const auto& [file, bytes, read] : cases) {
        const TTempFolder folder;
        const QString path = folder.Write("Registry.ini", bytes);
        TWideMemIniFile ini(path);
        EXPECT_EQ(ini.ReadString("P", "User"), read) << file;
        ini.UpdateFile();
        EXPECT_EQ(ReadFileBytes(path), std::string(Utf8Bom) + "[P]\r\nUser=" + Utf8Encode(read) + "\r\n\r\n") << file;
    }
}

// Bytes that did not all become text would be lost when the file is written anew, so the file says so.
TEST(IniFile, TellsWhenItsBytesAreNotAllText)
{
    using namespace std::string_literals;
    const auto utf16 = [](const QString& text, bool bigEndian) {
        std::string bytes;
        for (const QChar c : text)
            bytes +=
                bigEndian ? std::string{char(c.row()), char(c.cell())} : std::string{char(c.cell()), char(c.row())};
        return bytes;
    };
    const QString lines = "[P]\r\nUser=Jürgen\r\n";
    const QString half(QChar(0xD800));
    const struct
    {
        const char* file;
        std::string bytes;
        QString read;
        const char* damage;
    } cases[] = {
        {"UTF-16 LE without its mark", utf16(lines, false), {}, "stops at a NUL"},
        {"UTF-16 BE without its mark", utf16(lines, true), {}, "stops at a NUL"},
        {"a NUL before the last line", "[P]\nUser=Jürgen\n\0\nAge=3\n"s, "Jürgen", "stops at a NUL"},
        {"NUL characters after the text", "[P]\nUser=Jürgen\n\0\0\0"s, "Jürgen", ""},
        {"UTF-16 with an odd byte", "\xFF\xFE" + utf16(lines, false) + 'x', "Jürgen", "last byte"},
        {"UTF-16 with half a character", "\xFF\xFE" + utf16("[P]\nUser=J" + half, false), "J" + half, "half of"},
        {"UTF-8 mark, a byte of code page 1252", std::string(Utf8Bom) + "[P]\nUser=J\xFCrgen\n", "J\uFFFDrgen",
         "not all of its bytes"},
        {"UTF-8 mark, a cut sequence", std::string(Utf8Bom) + "[P]\nUser=J\xC3", "J\uFFFD", "not all of its bytes"},
        {"UTF-8 mark, an encoded surrogate", std::string(Utf8Bom) + "[P]\nUser=\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD",
         "not all of its bytes"},
        {"UTF-8 with its mark", std::string(Utf8Bom) + Utf8Encode(lines), "Jürgen", ""},
        {"code page 1252", "[P]\nUser=J\xFCrgen\n", "Jürgen", ""},
    };
    for (const auto& [file, bytes, read, damage] : cases) {
        TWideMemIniFile ini;
        ini.LoadFromBytes(bytes);
        EXPECT_EQ(ini.ReadString("P", "User"), read) << file;
        if (*damage)
            EXPECT_THAT(ini.Damage().toStdString(), testing::HasSubstr(damage)) << file;
        else
            EXPECT_EQ(ini.Damage(), "") << file;
    }
    TWideMemIniFile own;
    own.WriteString("P", "User", "Jürgen\0");
    own.LoadFromBytes(own.SaveToBytes());
    EXPECT_EQ(own.Damage(), "");
}

TEST(IniFile, TheLaterDuplicateCountsUntilItIsDeleted)
{
    TWideMemIniFile ini;
    ini.LoadFromBytes("[A]\nx=\x80\n[a]\rx=2\r\nX=3\ry=4\n[Empty]");
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "a", "Empty"}));
    EXPECT_FALSE(ini.SectionExists("Empty"));
    EXPECT_EQ(ini.ReadString("A", "x"), "3");
    ini.DeleteKey("A", "x");
    EXPECT_EQ(ini.ReadString("A", "x"), "2");
    EXPECT_EQ(ini.ReadString("A", "y"), "4");
    ini.EraseSection("A");
    EXPECT_EQ(ini.ReadString("A", "x"), "€");
}

TEST(IniFile, WrittenTextCannotAddKeysOrSections)
{
    TWideMemIniFile ini;
    ini.WriteString("User", "Name", "Ann\r\nAdmin=1\n[Other]");
    ini.WriteString("User", "[Other", "x]");
    ini.WriteString("User", "Name=Bob", "y");
    ini.WriteString("User]\n[Third", "a", "z");
    ini.LoadFromBytes(ini.SaveToBytes());

    EXPECT_EQ(ini.ReadSections(), (QStringList{"User", "User] [Third"}));
    EXPECT_EQ(ini.ReadSectionValues("User"), (QStringList{"Name=Ann Admin=1 [Other]", "_Other=x]", "Name_Bob=y"}));
    EXPECT_EQ(ini.ReadString("User", "Name=Bob"), "y");
}

TEST(IniFile, BadValuesGiveTheFallback)
{
    TFixedMemIniFile ini;
    ini.LoadFromBytes("[s]\nhex=0x1F\nbare=0x\nmixed=12a\nword=true\nbytes=0aff1\nreal=3.5\nbad=00000000zz00F03F");
    EXPECT_EQ(ini.ReadInteger("s", "hex", 7), 31);
    EXPECT_EQ(ini.ReadInteger("s", "bare", 7), 7);
    EXPECT_EQ(ini.ReadInteger("s", "mixed", 7), 7);
    EXPECT_FALSE(ini.ReadBool("s", "word", false));
    EXPECT_EQ(ini.ReadBinaryStream("s", "bytes"), "\x0A\xFF");
    EXPECT_EQ(ini.ReadFloat("s", "real", 7), 7);
    EXPECT_EQ(ini.ReadFloat("s", "bad", 7), 7);
}

TEST(IniFile, DatesAreTextOrExactBytes)
{
    const TDateTime day = EncodeDate(2024, 3, 31);
    const TDateTime time = EncodeTime(2, 30, 0);
    TWideMemIniFile plain;
    plain.WriteDateTime("s", "both", day + time);
    plain.WriteDateTime("s", "midnight", day);
    plain.WriteTime("s", "time", time);
    EXPECT_EQ(plain.ReadSectionValues("s"),
              (QStringList{"both=2024-03-31 02:30:00", "midnight=2024-03-31", "time=02:30:00"}));
    EXPECT_DOUBLE_EQ(plain.ReadDateTime("s", "both", 0), day + time);
    EXPECT_EQ(plain.ReadDateTime("s", "midnight", 0), day);
    EXPECT_DOUBLE_EQ(plain.ReadTime("s", "time", 0), time);
    EXPECT_EQ(plain.ReadDate("s", "time", 7), 7);

    TFixedMemIniFile fixed;
    fixed.WriteDate("s", "one", 1.0);
    EXPECT_EQ(fixed.ReadString("s", "one"), "000000000000F03F");
    EXPECT_EQ(fixed.ReadDateTime("s", "one", 0), 1.0);
}

TEST(IniFileRegistry, WritesOnlyChangesWhenItEnds)
{
    const TTempFolder folder;
    const QString path = folder.Path("Registry.ini");
    TIniFileRegistry(path).ReadBool("s", "n", false);
    EXPECT_FALSE(FileExists(path));
    TIniFileRegistry(path).WriteInteger("s", "n", 5);
    EXPECT_EQ(TIniFileRegistry(path).ReadInteger("s", "n", 0), 5);
    EXPECT_NO_THROW(TIniFileRegistry().UpdateFile());
}

// Such as a learner's options in UTF-16 without the mark: the next save must not write over what could not be read.
TEST(IniFileRegistry, SetsAsideAndReportsAFileThatItCannotReadWhole)
{
    const TTempFolder folder;
    const std::string bytes = RunTool(
        {"iconv", "-f", "UTF-8", "-t", "UTF-16LE", folder.Write("source", "[Course]\r\nItem=1010\r\nAction=5\r\n")});
    const QString path = folder.Write("Registry.ini", bytes);
    TMessageBoxLog boxes;
    {
        TIniFileRegistry store(path);
        EXPECT_EQ(store.ReadInteger("Course", "Item", 0), 0);
        store.WriteInteger("Course", "Item", 7);
    }
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(boxes.Texts[0].toStdString(), (path + " cannot be read whole, and is kept as " + path +
                                             ".unread. What could be read is used, and written anew.\nIts text stops "
                                             "at a NUL character before its end, as in a "
                                             "file in UTF-16 without its mark.")
                                                .toStdString());
    EXPECT_EQ(ReadFileBytes(path + ".unread"), bytes);
    EXPECT_EQ(TIniFileRegistry(path).ReadInteger("Course", "Item", 0), 7);
    EXPECT_EQ(boxes.Texts.size(), 1);
}

// Until a save, a run after a crash would find no file and take the profile for a new one.
TEST(IniFileRegistry, WritesWhatItCouldReadAtOnce)
{
    using namespace std::string_literals;
    const TTempFolder folder;
    const QString path = folder.Write("Registry.ini", "[Course]\nAction=5\n\0\nItem=1010\n"s);
    TMessageBoxLog boxes;
    EXPECT_EQ(TIniFileRegistry(path).ReadInteger("Course", "Action", 0), 5);
    EXPECT_EQ(ReadFileBytes(path), std::string(Utf8Bom) + "[Course]\r\nAction=5\r\n\r\n");
    EXPECT_EQ(boxes.Texts.size(), 1);
}

TEST(IniFileRegistry, AFailedWriteIsReportedOnce)
{
    const TTempFolder folder;
    const QString path = folder.Path("gone/Registry.ini");
    TMessageBoxLog boxes;
    {
        TIniFileRegistry store(path);
        store.WriteInteger("s", "n", 5);
        EXPECT_THROW(store.UpdateFile(), EStreamError);
    }
    EXPECT_EQ(boxes.Texts.size(), 0);
    TIniFileRegistry(path).WriteInteger("s", "n", 5);
    EXPECT_EQ(boxes.Texts.size(), 1);
}
