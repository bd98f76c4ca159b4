#include "coursedata/tables/ADB.h"
#include "platform/core/Streams.h"
#include "support/common/Printers.h"
#include "support/containers/OpenCourse.h"

#include <gmock/gmock.h>

#include <array>

using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

auto FailsWith(std::string_view text)
{
    return ThrowsMessage<Exception>(HasSubstr(std::string(text)));
}

struct TOpenTable : TATable
{
    explicit TOpenTable(const TTableWriter& writer) : Course(TContainerWriter().Add(writer))
    {
        SetTableName(writer.FileName());
        Open();
    }
    TAField& operator[](const char* name) const { return FieldByName(name); }

    TOpenCourse Course;
};

TTableWriter Texts()
{
    return TTableWriter("_txt", {Column::Integer("ID").Key(), Column::Word("LANGUAGE").Key(), Column::String("TAG", 10),
                                 Column::Memo("TEXT")})
        .Row({INT_MIN, 1, "low", "lowest"})
        .Row({5, 1, "a", "Grüße"})
        .Row({5, 40000, "b", "Привет"})
        .Row({9, 1, "c"})
        .Row({INT_MAX, 1, "high", std::string(200'000, 'x')});
}

TTableWriter AllTypes()
{
    return TTableWriter("ALL", {Column::String("S", 10), Column::SmallInt("SMALL"), Column::Float("F"),
                                Column::Boolean("B"), Column::Date("D"), Column::Time("T"), Column::DateTime("DT"),
                                Column::Bytes("RAW"), Column::Memo("M"), Column::Integer("Mixed")})
        .Row({"ja", -3, 2.5, true, 36526, 0.5, 36526.75, std::string("\0\1", 2), "memo"});
}

} // namespace

TEST(Table, WalksItsRecordsAndShowsNothingAtTheEnd)
{
    TOpenTable table(Texts());
    QStringList texts;
    for (; !table.IsEof(); table.Next())
        texts << table["text"].GetAsWideString().left(6);
    EXPECT_EQ(texts, QStringList({"lowest", "Grüße", "Привет", "", "xxxxxx"}));

    table.Next();
    EXPECT_EQ(table.RecordNumber(), 5);
    EXPECT_EQ(table["ID"].GetAsInteger(), 0);
    EXPECT_EQ(table["TEXT"].GetAsBlobStream().Size(), 0);
}

TEST(Table, SearchesByLeadingKeyFields)
{
    TOpenTable table(Texts());
    const auto tag = [&] { return table["TAG"].GetAsString(); };
    EXPECT_TRUE(table.FindKey({INT_MAX}) && tag() == "high");
    EXPECT_TRUE(table.FindKey({INT_MIN}) && tag() == "low");
    EXPECT_TRUE(table.FindKey({5}) && tag() == "a");
    EXPECT_TRUE(table.FindKey({5, 40000, "ignored"}) && tag() == "b");
    EXPECT_TRUE(!table.FindKey({6}) && tag() == "b");
    EXPECT_TRUE(!table.FindNearest({6}) && tag() == "c");
    EXPECT_TRUE(!table.FindNearest({INT_MAX, 2}) && table.IsEof());
    EXPECT_THAT([&] { table.FindKey({"5"}); }, FailsWith("Field type mismatch ID <> String (_TXT.ADB)"));
}

TEST(Table, FindsEveryKeyOfATableOfManyBlocks)
{
    TTableWriter writer("BIG", {Column::Integer("ID").Key(), Column::String("PAD", 30), Column::Memo("TEXT")});
    for (int i = 0; i < 6000; ++i)
        writer.Row({i / 2 * 3, "", std::to_string(i) + std::string(20, '.')});
    TOpenTable table(writer);
    for (int key = 0; key < 8998; ++key) {
        ASSERT_EQ(table.FindNearest({key}), key % 3 == 0);
        ASSERT_EQ(std::stoi(table["TEXT"].GetAsString()), (key + 2) / 3 * 2);
    }
}

TEST(Table, SearchesByTextAndDate)
{
    TOpenTable words(TTableWriter("W", {Column::String("WORD").Key(), Column::Date("DAY").Key()})
                         .Row({"a", 7})
                         .Row({"ab", 8})
                         .Row({"été", 9})
                         .Row({"да", 10}));
    EXPECT_TRUE(words.FindKey({'a', 7.9}));
    EXPECT_FALSE(words.FindKey({"A"}));
    EXPECT_TRUE(words.FindKey({"\xE9t\xE9"}));
    EXPECT_TRUE(words.FindKey({QString("да")}));
    EXPECT_EQ(words["DAY"].GetAsDateTime(), 10);
    EXPECT_THAT([&] { words.FindKey({1}); }, FailsWith("WORD <> Integer"));
}

TEST(Table, ProbesTextKeysInTheOrderTheirTablesWereMadeFor)
{
    // By their bytes "€uro" comes before "äpfel"; as UTF-16 text it comes after.
    TOpenTable words(TTableWriter("W", {Column::String("WORD").Key(), Column::Integer("NO")})
                         .Row({std::string("Zebra"), 0})
                         .Row({std::string("ab"), 1})
                         .Row({std::string("abc"), 2})
                         .Row({std::string("\x80uro"), 3})
                         .Row({std::string("\xE4pfel"), 4}));
    EXPECT_TRUE(words.FindKey({QString("€uro")}));
    EXPECT_EQ(words["NO"].GetAsInteger(), 3);
    EXPECT_TRUE(words.FindKey({"\xE4pfel"}));
    EXPECT_EQ(words["NO"].GetAsInteger(), 4);
}

TEST(Table, NamesItselfInItsErrors)
{
    TOpenTable table(AllTypes());
    EXPECT_NE(table.FindField("MIXED"), nullptr);
    EXPECT_THAT([&] { table["Mixed"]; }, FailsWith("ALL.ADB: Field MIXED does not exist!"));
    EXPECT_THAT([&] { table.FindKey({1}); }, FailsWith("GotoKey: No index fields!"));
    EXPECT_THAT([&] { table.SetTableName("x"); }, FailsWith("TATable still active (ALL.ADB)!"));

    table.Close();
    table.SetTableName("gone.arb");
    table.Open();
    EXPECT_THAT([&] { table.First(); }, FailsWith("TATable not active (GONE.ARB)!"));
}

TEST(Table, NamesItsFileWithATableExtension)
{
    const std::pair<QString, QString> cases[] = {{"c:\\dir.x\\_txt", "C:\\DIR.X\\_TXT.ADB"},
                                                 {"_txt.adb.bak", "_TXT.ADB.ADB"},
                                                 {"_app.alb", "_APP.ALB"},
                                                 {"", ".ADB"}};
    for (const auto& [name, tableName] : cases) {
        TATable table;
        table.SetTableName(name);
        EXPECT_EQ(table.TableName(), tableName);
    }

    const TOpenCourse course;
    TATable table;
    EXPECT_THAT([&] { table.Open(); }, FailsWith("TATable.Open: TableName empty!"));
    table.SetTableName("");
    table.Open();
    EXPECT_FALSE(table.Active());
}

TEST(Table, OpensFromTheDiskInAnyCase)
{
    const TTempFolder folder;
    TContainerWriter().Add(Texts()).SaveAsFolder(folder.Path("data"));
    TATable table;
    table.SetExternalTable(true);
    table.SetDatabaseName(folder.Path("DATA"));
    table.SetTableName("_txt");
    table.Open();
    EXPECT_EQ(table.FieldByName("TEXT").GetAsString(), "lowest");
}

TEST(Field, ConvertsWhatItsTypeAllows)
{
    TOpenTable table(AllTypes());
    EXPECT_TRUE(table["S"].GetAsBoolean());
    EXPECT_EQ(table["SMALL"].GetAsString(), "-3");
    EXPECT_EQ(table["F"].GetAsInteger(), 2);
    EXPECT_EQ(table["B"].GetAsString(), "TRUE");
    EXPECT_EQ(table["D"].GetAsString(), "2000-01-01");
    EXPECT_EQ(table["T"].GetAsFloat(), 0.5);
    EXPECT_EQ(table["DT"].GetAsString(), "2000-01-01 18:00:00");
    EXPECT_EQ(table["RAW"].GetAsBlobStream().ReadToEnd(), std::string("\0\1", 2));
    EXPECT_THAT([&] { table["RAW"].GetAsString(); }, FailsWith("TAField: Cannot convert RAW to String!"));
    EXPECT_THAT([&] { table["B"].GetAsInteger(); }, FailsWith("TAField: Cannot convert B to Integer!"));
    EXPECT_THAT([&] { table["S"].SetAsInteger(1); }, FailsWith("TAField: Cannot convert S to Double!"));
    EXPECT_THROW(table["S"].GetAsInteger(), EConvertError);
}

TEST(Field, KeepsWhatIsSetUntilTheTableMoves)
{
    TOpenTable table(AllTypes());
    table["S"].SetAsWideString("é");
    table["D"].SetAsDateTime(36527.75);
    table["SMALL"].SetAsFloat(3.5);
    table["M"].SetAsWideString("д");
    EXPECT_EQ(table["S"].GetAsString(), "\xE9");
    EXPECT_EQ(table["D"].GetAsDateTime(), 36527);
    EXPECT_EQ(table["SMALL"].GetAsInteger(), 4);
    EXPECT_EQ(table["F"].GetAsFloat(), 2.5);
    EXPECT_EQ(table["M"].GetAsString(), "\xEF\xBB\xBF\xD0\xB4");
    EXPECT_THAT([&] { table["S"].SetAsString("eleven long"); }, FailsWith("string truncated for field \"S\"!"));
    EXPECT_THAT([&] { table["B"].SetAsString("yes"); }, FailsWith("not a valid boolean value"));

    table.Refresh();
    EXPECT_EQ(table["M"].GetAsString(), "memo");
}

TEST(Field, HandsOutAndTakesABlobWithItsRecordBytes)
{
    TOpenTable table(AllTypes());
    TAField& memo = table["M"];
    std::array<char, 8> record{};
    std::array<char, 3> start{};
    EXPECT_EQ(memo.GetBlobData(record, start), 4u);
    EXPECT_EQ(std::string_view(record.data(), record.size()), memo.GetData());
    EXPECT_EQ(std::string_view(start.data(), start.size()), "mem");

    memo.SetBlobData(std::string(memo.GetData()), 2, "new text");
    EXPECT_EQ(memo.GetAsString(), "ne");
    EXPECT_EQ(memo.GetBlobData(record), 2u);
    EXPECT_THAT([&] { table["S"].GetBlobData(record); }, FailsWith("TAField: Cannot convert S to BlobData!"));
    table.Refresh();
    EXPECT_EQ(memo.GetAsString(), "memo");
}

TEST(Table, RefusesDamagedFiles)
{
    constexpr int FirstField = 19;
    constexpr int FirstRecord = FirstField + 4 * 46;
    const struct
    {
        int Position;
        char Byte;
        std::string_view Message;
    } cases[] = {
        {1, 'X', "Wrong signature (_TXT.ADB)!"},
        {6, 0, "Out of memory!"},
        {11, 1, "records lie beyond the end"},
        {14, 0, "TEXT needs a blob file"},
        {15, 9, "More key fields"},
        {FirstField, 17, "ID has a wrong type or size"},
        {FirstField + 1, 2, "ID has a wrong type or size"},
        {FirstField + 3, 22, "ID lies beyond the record"},
        {FirstRecord + 6, 11, "TAG is longer than the field"},
        {FirstRecord + 24, 127, "TEXT lies beyond the blob file"},
    };
    for (const auto& [position, byte, message] : cases) {
        TTableWriter::TFiles files = Texts().Write();
        files.Table[position] = byte;
        const TOpenCourse course(TContainerWriter().Add("_TXT.ADB", files.Table).Add("_TXT.AMB", files.Blobs));
        TATable table;
        table.SetTableName("_txt");
        const auto readFirstRecord = [&] {
            table.Open();
            for (const auto& field : table.Fields())
                field->GetAsString();
        };
        EXPECT_THAT(readFirstRecord, FailsWith(message));
        EXPECT_EQ(table.Active(), position >= FirstRecord);
    }
}
