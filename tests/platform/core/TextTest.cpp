#include "platform/core/Text.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "support/common/Printers.h"

#include <QDateTime>
#include <gmock/gmock.h>

#include <climits>

using namespace std::string_view_literals;
using testing::ElementsAre;

TEST(Text, CodePageIsNotLatin1AndKeepsEveryByte)
{
    EXPECT_EQ(AnsiToWide("\x80\x9C\xE4"), "€œä");
    EXPECT_EQ(WideToAnsi(u"€ж\u0080"), "\x80??");
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(WideToAnsi(AnsiToWide(char(code))), char(code));
}

TEST(Text, CaseMappingKeepsTheLength)
{
    EXPECT_EQ(WideUpperCase(QString("straße ÿж")), "STRAßE ŸЖ");
    EXPECT_EQ(AnsiUpperCase("\xDF\xFF\x9C\xB5"), "\xDF\x9F\x8C\xB5");
    EXPECT_TRUE(SameText("Übung", "üBUNG"));
    EXPECT_FALSE(SameText("Maße", "MASSE"));
}

TEST(Text, MarksTellTheEncoding)
{
    for (const auto bytes : {"\xFF\xFE\xE4\0"sv, "\xFE\xFF\0\xE4"sv, "\xEF\xBB\xBF\xC3\xA4"sv, "\xE4"sv})
        EXPECT_EQ(DecodeTextFile(bytes), "ä");
    for (const QString text : {"ä", "слово", "ï»¿x"})
        EXPECT_EQ(DecodeMarkedText(EncodeMarkedText(text)), text);
}

TEST(Format, WritesEveryKindOfField)
{
    EXPECT_EQ(Format("%1:s %0:d %s 100%%", 7, "x"), "x 7 x 100%");
    EXPECT_EQ(Format("%.2d|%.3d|%4d|%-4d|%*d", 5, -5, 5, 5, 3, 1), "05|-005|   5|5   |  1");
    EXPECT_EQ(Format("%.4X %x %u", 0xAB, -1, -1), "00AB FFFFFFFF 4294967295");
    EXPECT_EQ(Format("%f %.0f %g %g %n", 1.5, 2.7, 0.1, 1e20, 1234.5), "1.50 3 0.1 1E20 1,234.50");
    EXPECT_EQ(Format("%.2s %s", "äbc", std::string("\x80")), "äb €");
}

TEST(Format, RefusesFormatsThatDoNotFitTheirArguments)
{
    for (const char* format : {"%s", "%d %d", "%5:d", "%q", "%f", "%999999999999d", "%3"})
        EXPECT_THROW(Format(format, 1), EConvertError) << format;
}

TEST(Numbers, RoundAndMulDivTreatHalvesDifferently)
{
    EXPECT_THAT((std::vector{Round(0.5), Round(1.5), Round(2.5), Round(-2.5), Round(1e30)}),
                ElementsAre(0, 2, 2, -2, INT_MAX));
    EXPECT_THAT((std::vector{MulDiv(5, 1, 2), MulDiv(-5, 1, 2), MulDiv(INT_MAX, 4, 4), MulDiv(1, 1, 0)}),
                ElementsAre(3, -3, INT_MAX, -1));
}

TEST(Numbers, IntegersParseWholeOrNotAtAll)
{
    const struct
    {
        const char* text;
        std::optional<int> value;
    } cases[] = {{" -12", -12},      {"+3", 3}, {"$fF", 255}, {"0x10", {}}, {"$FFFFFFFF", -1}, {"-2147483648", INT_MIN},
                 {"2147483648", {}}, {"", {}},  {"1 ", {}},   {"1.0", {}},  {"$", {}},         {"--1", {}}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(TryStrToInt(text), value) << text;
    EXPECT_THROW(StrToInt("x"), EConvertError);
}

TEST(DateTime, CountsDaysFromTheEpoch)
{
    EXPECT_EQ(EncodeDate(2000, 1, 1) + EncodeTime(18, 0, 0), 36526.75);
    EXPECT_EQ(ToQDateTime(-1.25), QDateTime({1899, 12, 29}, {6, 0}));
    EXPECT_EQ(FromQDateTime(ToQDateTime(-1.25)), -1.25);
    EXPECT_FALSE(ToQDateTime(1e300).isValid());
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
}

TEST(StringList, SplitsAndJoins)
{
    EXPECT_THAT(SplitLines("a\r\n\nb\rc\n"), ElementsAre("a", "", "b", "c"));
    EXPECT_THAT(SplitCommaText(R"(a b, "c,""d""",,)"), ElementsAre("a", "b", R"(c,"d")", "", ""));
    EXPECT_THAT(SplitCommaText("a b; c", u';', true), ElementsAre("a b", " c"));
    for (const QStringList& items : {QStringList{}, QStringList{""}, QStringList{"", "a \"b\"", "c,", ""}})
        EXPECT_EQ(SplitCommaText(JoinCommaText(items)), items);
}

TEST(StringList, ValuesAreFoundWithoutCase)
{
    QStringList list{"Name", "NameX=1", "name=a=b"};
    EXPECT_EQ(GetValue(list, "NAME"), "a=b");
    SetValue(list, "Name", {});
    SetValue(list, "New", "2");
    EXPECT_THAT(list, ElementsAre("Name", "NameX=1", "New=2"));
}

TEST(Variant, ConvertsWhatMakesSense)
{
    EXPECT_NE(TVariant(), TVariant(""));
    EXPECT_EQ(TVariant().AsInteger(), 0);
    EXPECT_EQ(TVariant("2.5").AsInteger(), 2);
    EXPECT_TRUE(TVariant("true").AsBoolean());
    EXPECT_THROW(TVariant("").AsInteger(), EVariantError);
    EXPECT_THROW(TVariant(1e12).AsInteger(), EVariantError);
    EXPECT_THROW(TVariant::FromBytes("1").AsString(), EVariantError);
}
