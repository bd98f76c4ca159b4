#include "base/stores/ChunkStore.h"
#include "base/stores/IniFileRegistry.h"
#include "base/stores/Preferences.h"
#include "base/stores/RealBytes.h"
#include "base/stores/RegistryRegistry.h"
#include "base/stores/WideRegistry.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "support/common/Folders.h"
#include "support/common/Printers.h"

#include <QFile>

#include <gmock/gmock.h>

#include <functional>
#include <random>

using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

const QString CourseKey = "\\Software\\Maker\\Course";

// Bytes that do not compress.
std::string Noise(std::size_t size)
{
    std::string bytes(size, '\0');
    std::generate(bytes.begin(), bytes.end(), std::mt19937());
    return bytes;
}

class Stores : public testing::Test
{
protected:
    Stores() { OpenPreferencesKey(CourseKey); }

    // A registry in another home can know nothing but what the file held.
    void Restart()
    {
        const std::string file = ReadFileBytes(Registry::FileName());
        home_ = std::make_unique<TTempHome>();
        ForceDirectories(ExtractFilePath(Registry::FileName()));
        SafeSave(Registry::FileName(), file);
    }

    void BlockWrites()
    {
        const QString lock = Registry::FileName() + ".lock";
        QFile::remove(lock);
        ForceDirectories(lock);
    }

private:
    std::unique_ptr<TTempHome> home_ = std::make_unique<TTempHome>();
};

} // namespace

TEST_F(Stores, RegistryCursorFollowsRelativeAndAbsolutePaths)
{
    TWideRegistry registry;
    EXPECT_FALSE(registry.OpenKeyReadOnly("\\Software\\X"));
    ASSERT_TRUE(registry.OpenKey("\\Software\\X", true));
    ASSERT_TRUE(registry.OpenKey("Sub\\Deep", true));
    EXPECT_FALSE(registry.OpenKey("Missing", false));
    EXPECT_EQ(registry.CurrentPath(), "Software\\X\\Sub\\Deep");

    ASSERT_TRUE(registry.OpenKey("\\software\\x", false));
    EXPECT_EQ(registry.GetKeyNames(), QStringList{"Sub"});
    EXPECT_TRUE(registry.DeleteKey("sub"));
    EXPECT_FALSE(registry.KeyExists("Sub\\Deep"));
    EXPECT_FALSE(registry.DeleteKey("sub"));
}

TEST_F(Stores, RegistryCursorChecksTypesAndReportsFailedWrites)
{
    TWideRegistry& registry = PreferencesRegistry();
    registry.WriteBinaryData("four", "1234");
    const auto invalidType = ThrowsMessage<ERegistryException>("Invalid data type for 'four'");
    EXPECT_THAT([&] { registry.ReadFloat("four"); }, invalidType);
    EXPECT_THAT([&] { registry.ReadString("four"); }, invalidType);
    EXPECT_THAT([&] { registry.ReadBinaryData("four", 3); }, invalidType);
    EXPECT_THAT([&] { registry.ReadInteger("none"); }, ThrowsMessage<Exception>("Failed to get data for 'none'"));
    EXPECT_EQ(registry.ReadString("none"), "");
    registry.WriteString("nul", QString::fromUtf8("ab\0cd", 5));
    EXPECT_EQ(registry.ReadString("nul"), "ab");
    EXPECT_EQ(registry.GetDataSize("nul"), 12);

    BlockWrites();
    EXPECT_THAT([&] { registry.WriteBool("b", true); },
                ThrowsMessage<Exception>(HasSubstr("Failed to set data for 'b'")));
    EXPECT_FALSE(registry.OpenKey("New", true));
    EXPECT_FALSE(registry.DeleteValue("four"));
}

TEST_F(Stores, PreferencesComeBackAsTheKindThatWasStored)
{
    const std::pair<TVariant, TVariant> cases[] = {{true, 1}, {-5, -5}, {0xFFFFFFFFu, -1}, {0.1, 0.1}, {"Жук", "Жук"}};
    for (const auto& [written, read] : cases) {
        EXPECT_TRUE(WritePreference("Value", written));
        EXPECT_EQ(ReadPreference("value"), read);
    }
    EXPECT_EQ(ReadPreference("Missing", "fallback"), TVariant("fallback"));
    EXPECT_FALSE(WritePreference("", 1));
    for (const TVariant& bad : {TVariant(), TVariant(1LL << 40), TVariant::FromBytes("x")})
        EXPECT_THAT([&] { WritePreference("N", bad); }, ThrowsMessage<Exception>("Unable to write value for: N"));
    PreferencesRegistry().WriteBinaryData("N", "123");
    EXPECT_THAT([] { ReadPreference("N"); }, ThrowsMessage<Exception>("Unable to read existing value for: N"));
}

TEST_F(Stores, FiveMegabytesSurviveARestartAndAFlippedByteRaises)
{
    const std::string plan = Noise(5 << 20);
    ASSERT_TRUE(WritePreferenceStream("Plan", plan));
    Restart();
    EXPECT_TRUE(ReadPreferenceStream("Plan") == plan);

    auto chunk = std::get<std::string>(Registry::Read(CourseKey + "\\Plan042", "300").value());
    EXPECT_EQ(chunk.size(), 8192u);
    chunk[100] ^= 1;
    Registry::Write(CourseKey + "\\Plan042", "300", chunk);
    EXPECT_THROW(ReadPreferenceStream("Plan"), EChunkStore);
}

TEST_F(Stores, ASmallerValueLeavesNoSurplusChunks)
{
    WritePreferenceStream("Plan", Noise(130'000));
    WritePreferenceStream("Plan", Noise(70'000));
    EXPECT_EQ(Registry::SubKeyNames(CourseKey), (QStringList{"Plan000", "Plan001"}));
    EXPECT_EQ(Registry::ValueNames(CourseKey + "\\Plan001"), (QStringList{"007", "008"}));
    WritePreferenceStream("Plan", "");
    EXPECT_EQ(Registry::SubKeyNames(CourseKey), QStringList());
    EXPECT_EQ(ReadPreferenceStream("Plan"), "");
}

TEST_F(Stores, AMissingChunkIsNotAnEmptyValue)
{
    for (const auto& [group, chunk] : {std::pair{"Plan000", "000"}, {"Plan000", "003"}, {"Plan001", "008"}}) {
        WritePreferenceStream("Plan", Noise(70'000));
        TRegistryRegistry(CourseKey).DeleteKey(group, chunk);
        EXPECT_THROW(ReadPreferenceStream("Plan"), EChunkStore) << chunk;
    }
}

// The profile store sets a damaged value aside, and would not know a chunk of another type from a failed read.
TEST_F(Stores, AChunkOfAnotherTypeOrSizeIsDamage)
{
    const TRegistryValue damages[] = {std::int32_t(5), QString("text"), std::string(8193, 'x')};
    for (const TRegistryValue& damage : damages) {
        WritePreferenceStream("Plan", Noise(20'000));
        Registry::Write(CourseKey + "\\Plan000", "001", damage);
        EXPECT_THAT([] { ReadPreferenceStream("Plan"); }, ThrowsMessage<EChunkStore>("Invalid data type for '001'"));
    }
}

TEST_F(Stores, AFailedWriteKeepsTheOldValue)
{
    WritePreferenceStream("Plan", "old");
    EXPECT_THROW(WritePreferenceStream("Plan", std::string(MaxChunkedValueSize + 1, 'x')), EChunkStore);
    BlockWrites();
    EXPECT_THROW(WritePreferenceStream("Plan", "new"), ERegistryException);
    EXPECT_EQ(ReadPreferenceStream("Plan"), "old");
}

TEST(ChunkStore, InflatingChecksTheStatedLength)
{
    // qCompress puts a length of its own before the zlib stream.
    const auto zlib = [](const char* size) { return qCompress(QByteArray(size, 4) + "abc").mid(4).toStdString(); };
    EXPECT_EQ(InflateStream(zlib("\3\0\0\0")), "abc");
    EXPECT_EQ(InflateStream(DeflateStream("")), "");
    for (const char* size : {"\0\0\0\0", "\2\0\0\0", "\4\0\0\0"})
        EXPECT_THAT([&] { InflateStream(zlib(size)); }, ThrowsMessage<EChunkStore>(HasSubstr("corrupt data")));
    EXPECT_THAT([&] { InflateStream(zlib("\1\0\0\1")); }, ThrowsMessage<EChunkStore>(HasSubstr("> 16 MByte")));
}

TEST_F(Stores, BothBackEndsKeepEveryKindOfValue)
{
    TIniFileRegistry ini;
    TRegistryRegistry registry(CourseKey + "\\");
    for (IRegistryObject* store : std::initializer_list<IRegistryObject*>{&ini, &registry}) {
        EXPECT_TRUE(store->ReadBool("S", "a", true));
        store->WriteBool("S", "a", false);
        store->WriteDateTime("S", "b", 1.0);
        store->WriteInteger("S", "c", 12);
        store->WriteString("S", "d", "ไทย");
        EXPECT_FALSE(store->ReadBool("s", "A", true));
        EXPECT_EQ(store->ReadDateTime("S", "b", 0), 1.0);
        EXPECT_EQ(store->ReadInteger("S", "c", 0), 12);
        EXPECT_EQ(store->ReadString("S", "d", {}), "ไทย");
        EXPECT_EQ(store->ReadSectionValues("S"), (QStringList{"a=0", "b=000000000000F03F", "c=12", "d=ไทย"}));
        store->DeleteKey("S", "a");
        EXPECT_FALSE(store->ValueExists("S", "a"));

        store->WriteBinary("Mixer", "Levels", TVariant::FromBytes(Noise(20'000)));
        store->WriteBinary("Mixer", "Levels", {});
        EXPECT_THAT([&] { store->WriteBinary("Mixer", "Levels", 1); }, ThrowsMessage<Exception>("Invalid data"));
        EXPECT_TRUE(store->ReadBinary("Mixer", "Levels") == Noise(20'000));
        store->EraseSection("Mixer");
        EXPECT_EQ(store->ReadBinary("Mixer", "Levels"), "");
        EXPECT_EQ(store->ReadSections(), QStringList{"S"});
    }
    EXPECT_THROW(registry.ReadBool("S", "d", false), ERegistryException);
}

TEST_F(Stores, ASectionOfTheRegistryListsEachValueAsText)
{
    const QString section = CourseKey + "\\S";
    const struct
    {
        QString name;
        TRegistryValue stored;
        QString line;
    } cases[] = {
        {"a", std::string("\x0A\xFF", 2), "a=0AFF"},
        {"b", -1, "b=4294967295"},
        {"c", QString::fromUtf8("Жук\0rest", 10), "c=Жук"},
        {"d" + QString(299, u'n'), QString("x"), "d" + QString(254, u'n') + "=x"},
    };
    for (const auto& [name, stored, line] : cases)
        Registry::Write(section, name, stored);
    QStringList lines;
    for (const auto& [name, stored, line] : cases)
        lines << line;
    EXPECT_EQ(TRegistryRegistry(CourseKey).ReadSectionValues("S"), lines);
}

// A value edited by hand into another kind is converted where it can be, and otherwise listed and taken as missing.
TEST_F(Stores, AConvertingStoreTakesWhatItCannotConvertAsMissing)
{
    const QString key = CourseKey + "\\S";
    using TRead = std::function<TVariant(const IRegistryObject&)>;
    const struct
    {
        TRegistryValue stored;
        TRead read;
        TVariant result;
        const char* reason;
    } cases[] = {
        {QString("1010"), [](auto& store) { return store.ReadInteger("S", "v", 7); }, 1010, nullptr},
        {QString("abc"), [](auto& store) { return store.ReadInteger("S", "v", 7); }, 7, "(String) into type (Integer)"},
        {QString("yes"), [](auto& store) { return store.ReadBool("S", "v", true); }, true, "into type (Boolean)"},
        {QString("0.5"), [](auto& store) { return store.ReadFloat("S", "v", 7.0); }, 0.5, nullptr},
        {5, [](auto& store) { return store.ReadString("S", "v", "x"); }, "5", nullptr},
        {5, [](auto& store) { return store.ReadFloat("S", "v", 7.0); }, 5.0, nullptr},
        {RealToBytes(1.0), [](auto& store) { return store.ReadBool("S", "v", false); }, true, nullptr},
        {std::string("1234"), [](auto& store) { return store.ReadInteger("S", "v", 7); }, 7,
         "Invalid data type for 'v'"},
        {std::string("12"), [](auto& store) { return store.ReadFloat("S", "v", 7.0); }, 7.0,
         "Unable to read existing value for: v"},
    };
    for (const auto& [stored, read, result, reason] : cases) {
        Registry::Write(key, "v", stored);
        const TRegistryRegistry store(CourseKey, TOtherKind::Converted);
        EXPECT_EQ(read(store), result) << DescribeVariant(result).toStdString();
        if (reason) {
            ASSERT_EQ(store.Unreadable().size(), 1);
            EXPECT_THAT(store.Unreadable()[0].toStdString(), testing::StartsWith("\\Software\\Maker\\Course\\S\\v: "));
            EXPECT_THAT(store.Unreadable()[0].toStdString(), HasSubstr(reason));
        } else {
            EXPECT_TRUE(store.Unreadable().isEmpty()) << store.Unreadable().join(u'\n').toStdString();
        }
    }
    Registry::Write(key, "v", QString("1010"));
    EXPECT_THROW(TRegistryRegistry(CourseKey).ReadInteger("S", "v", 7), ERegistryDataType);
}

TEST(DescribeVariant, ShortensLongTexts)
{
    const struct
    {
        TVariant value;
        QString text;
    } cases[] = {
        {{}, "<empty>"},
        {TVariant::FromBytes("ab"), "<byte array>"},
        {true, "-1"},
        {std::int64_t(-5), "-5"},
        {2.5, "2.5"},
        {3.0, "3"},
        {"ab", "'ab'"},
        {QString(120, u'x'), "'" + QString(120, u'x') + "'"},
        {QString(121, u'x'), "'" + QString(120, u'x') + "...' (121 chars)"},
        {QString(200, u'x'), "'" + QString(120, u'x') + "...' (200 chars)"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(DescribeVariant(value), text);
    EXPECT_THROW(DescribeVariant(std::int64_t(1) << 40), EVariantError);
}
