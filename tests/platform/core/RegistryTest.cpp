#include "platform/core/Registry.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "support/common/Printers.h"
#include "support/common/Replacements.h"

#include <QFile>
#include <gmock/gmock.h>

#include <sys/wait.h>

using testing::ElementsAre;

namespace {

// Saving the same bytes makes the registry parse its file again.
void Reload(std::string_view appended = {})
{
    SafeSave(Registry::FileName(), ReadFileBytes(Registry::FileName()).append(appended));
}

} // namespace

TEST(Registry, KeepsTypedValuesUnderAnyName)
{
    const TRegistryValue values[] = {QString("a\r\n[b]=%41 ж"), -5, std::string("\0\xFF", 2), QString()};
    TRegistryBatch batch;
    batch.CreateKey("Soft\\Empty");
    for (int i = 0; i < 4; ++i)
        batch.Write("\\Soft\\../K]ey\n", "[N=" + QString::number(i), values[i]);
    Registry::Commit(batch);
    EXPECT_FALSE(QFile::permissions(Registry::FileName()) & (QFile::ReadGroup | QFile::ReadOther));
    Reload();

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Registry::Read("SOFT\\../k]EY\n\\", "[n=" + QString::number(i)), values[i]);
    EXPECT_THAT(Registry::SubKeyNames("soft"), ElementsAre("../K]ey\n", "Empty"));

    TRegistryBatch removal;
    removal.DeleteKey("Soft");
    Registry::Commit(removal);
    EXPECT_FALSE(Registry::KeyExists("Soft\\Empty"));
}

TEST(Registry, TwoProcessesBothKeepTheirWrites)
{
    const pid_t child = fork();
    for (int i = 0; i < 30; ++i)
        Registry::Write("Shared", (child ? "parent" : "child") + QString::number(i), i);
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(Registry::ValueNames("Shared").size(), 60);
}

TEST(Registry, ATransactionReachesTheFileWholeOrNotAtAll)
{
    Registry::Write("Course", "Before", 0);
    const std::string before = ReadFileBytes(Registry::FileName());
    TRegistryTransaction outer;
    Registry::Write("Course", "Kept", 1);
    {
        const TRegistryTransaction inner;
        Registry::Write("Course", "Dropped", 2);
        EXPECT_TRUE(Registry::Read("Course", "Dropped"));
    }
    EXPECT_EQ(ReadFileBytes(Registry::FileName()), before);

    outer.Commit();
    Reload();
    EXPECT_THAT(Registry::ValueNames("Course"), ElementsAre("Before", "Kept"));
}

TEST(Registry, ReadsLinesThatAnEditorEndedWithCarriageReturns)
{
    Registry::Write("Edited", "Old", 1);
    Reload("[\\Edited]\r\nName=text:Ann\r\nCount=integer:2\r\n");

    EXPECT_EQ(Registry::Read("Edited", "Name"), TRegistryValue(QString("Ann")));
    EXPECT_EQ(Registry::Read("Edited", "Count"), TRegistryValue(2));
}

TEST(Registry, ReadsTheFirstKeyBehindTheMarkOfUtf8)
{
    ForceDirectories(ExtractFilePath(Registry::FileName()));
    SafeSave(Registry::FileName(), std::string(Utf8Bom) + "[\\Course]\nItem=integer:7\n");
    TMessageBoxLog boxes;
    Registry::ReportUnreadLines();

    EXPECT_EQ(boxes.Texts.size(), 0);
    EXPECT_EQ(Registry::Read("Course", "Item"), TRegistryValue(7));
}

TEST(Registry, ADamagedFileIsKeptBesideTheMendedOne)
{
    Registry::Write("Damaged", "Good", 1);
    Reload("Bad=bytes:!!\n");
    const std::string damaged = ReadFileBytes(Registry::FileName());

    Registry::Write("Damaged", "New", 2);

    EXPECT_THAT(Registry::ValueNames("Damaged"), ElementsAre("Good", "New"));
    EXPECT_EQ(ReadFileBytes(Registry::FileName() + ".unread"), damaged);
    // The notice waits for its report in the process, and would otherwise join the next file's.
    TMessageBoxLog boxes;
    Registry::ReportUnreadLines();
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_THAT(boxes.Texts[0].toStdString(), testing::HasSubstr("line 3: Bad=bytes:!!"));
}

// Such as lines edited by hand: they count as missing, the learner is told, and the file as it was is kept.
TEST(Registry, ReportsTheLinesThatItCannotReadAndKeepsTheFileAsItWas)
{
    const std::string file = "[\\Damaged]\r\nGood=integer:1\r\nItem=integer:abc\r\nNote=bytes:@@@\nx=float:1\n"
                             "junk\nName=text:J%FCrgen\nRaw=text:J\xFCrgen\n\n[\\Cut\nAfter=integer:2\n";
    ForceDirectories(ExtractFilePath(Registry::FileName()));
    SafeSave(Registry::FileName(), file);
    TMessageBoxLog boxes;
    Registry::ReportUnreadLines();

    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(boxes.Texts[0].toStdString(),
              ("Lines of " + Registry::FileName() +
               " cannot be read, and are left out. The file as it was is kept as " + Registry::FileName() +
               ".unread.\nline 3: Item=integer:abc\nline 4: Note=bytes:@@@\nline 5: x=float:1\n"
               "line 6: junk\nline 7: Name=text:J%FCrgen\nline 8: Raw=text:J\uFFFDrgen\n"
               "line 10: [\\Cut\nline 11: After=integer:2")
                  .toStdString());
    EXPECT_EQ(ReadFileBytes(Registry::FileName() + ".unread"), file);
    EXPECT_EQ(ReadFileBytes(Registry::FileName()), "[\\Damaged]\nGood=integer:1\n");
    Registry::ReportUnreadLines();
    EXPECT_EQ(boxes.Texts.size(), 1);
}

// One line that no write makes must not keep every other value from being read and written.
TEST(Registry, AKeyNestedTooDeeplyIsALineThatCannotBeRead)
{
    QString deep;
    for (int i = 0; i < 600; ++i)
        deep += "\\k";
    ForceDirectories(ExtractFilePath(Registry::FileName()));
    SafeSave(Registry::FileName(), "[\\Course]\nItem=integer:7\n[" + deep.toStdString() + "]\nDeep=integer:1\n");
    TMessageBoxLog boxes;
    Registry::ReportUnreadLines();

    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_THAT(boxes.Texts[0].toStdString(), testing::HasSubstr("line 3: [\\k\\k"));
    EXPECT_THAT(boxes.Texts[0].toStdString(), testing::HasSubstr("line 4: Deep=integer:1"));
    EXPECT_EQ(Registry::Read("Course", "Item"), TRegistryValue(7));
    Registry::Write("Course", "Action", 5);
    EXPECT_EQ(ReadFileBytes(Registry::FileName()), "[\\Course]\nAction=integer:5\nItem=integer:7\n");
}
