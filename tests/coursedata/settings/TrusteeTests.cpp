#include "coursedata/settings/PropertyTrustees.h"

#include "platform/core/Color.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeExit.h"
#include "support/common/Printers.h"
#include "support/common/Replacements.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::StartsWith;
using testing::ThrowsMessage;

namespace {

class Trustee : public testing::Test
{
protected:
    Trustee()
    {
        TypeDefinitions().SetDefinitions("TKind = (a, b, c, d); TKinds = set of TKind; TList = array of Byte;"
                                         "TPair = array [2] of Word; THuge = array [60000] of TPair;"
                                         "TRec = record X, Y: Integer; Pair: TPair; Next: TRec; end;"
                                         "TRecs = array of TRec;");
    }

    int Integer(const QString& path) { return trustee.GetValue(path).AsInteger(); }
    bool Enabled(const QString& path) { return trustee.FindNode(path)->Enabled; }
    std::string FirstBox() { return std::exchange(boxes.Texts, {}).value(0).toStdString(); }

    TMessageBoxLog boxes;
    TPropertyTrustee trustee;
};

} // namespace

TEST_F(Trustee, TypesDeriveTheirBaseAndRange)
{
    TTypeDefinitions types;
    types.SetDefinitions("TDigit = 0..9; TNeg = -5..5; TBig = 0..70000; TM = Cardinal; TKind = (r, g, b);"
                         "TWarm = g..b; TA = Integer; TB = TA; TA = Word; reintroduce; Byte = Word; reintroduce;");
    const struct
    {
        const char *Name, *Base;
        std::int64_t Low, High;
    } cases[] = {
        {"tdigit", "Byte", 0, 9},          {"TNeg", "ShortInt", -5, 5}, {"TBig", "Cardinal", 0, 70000},
        {"TM", "Cardinal", 0, UINT32_MAX}, {"TWarm", "TKind", 1, 2},    {"TB", "TA", INT_MIN, INT_MAX},
        {"TA", "Word", 0, 65535},          {"Byte", "Word", 0, 65535},
    };
    for (const auto& [name, base, low, high] : cases) {
        const TWideTypeInfo* type = types.FindType(name);
        ASSERT_TRUE(type) << name;
        EXPECT_EQ(std::tuple(type->BaseType->Name, type->MinValue, type->MaxValue), std::tuple(base, low, high));
    }
    EXPECT_EQ(EnumMemberIndex(*types.FindType("TWarm"), "r"), -1);
    EXPECT_EQ(EnumNameIndex(*types.FindType("TWarm"), "R"), 0);
}

TEST_F(Trustee, AFaultyTypeIsReportedAndLeavesThoseBeforeIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"T = 5..1;", "Low bound exceeds high bound"},
        {"TK = Word;", "Duplicate identifier TK"},
        {"T = set of Integer;", "Sets with more than 256 elements not allowed for type T"},
        {"T = x..True;", "Incompatible types TK and Boolean"},
        {"T = array of TNone;", "Undeclared identifier TNone"},
        {"T = TNone;", "Unknown type: T"},
        {"T = record A, a: Byte; end;", "Duplicate identifier a"},
        {"T =", "Unexpected end of input in type definitions"},
    };
    for (const auto& [text, message] : cases) {
        TTypeDefinitions types;
        types.SetDefinitions(QString("TK = (x, y); ") + text);
        EXPECT_EQ(boxes.Texts.value(1), "Parsing type definitions failed.");
        EXPECT_THAT(FirstBox(), StartsWith(message));
        EXPECT_TRUE(types.FindType("TK"));
    }
}

TEST_F(Trustee, ReadsDefaultsOfEveryKind)
{
    trustee.SetDefinitions("M, N: Integer = 5; nodefault; 'Player' C: TColor = clRed; S: TKinds = [a, c..d];"
                           "F: Double = 2.5; T: string = ''; L: TList = (7, 8);"
                           "R: TRec = (X: 1; 'Own' Pair: (3, 4); Next: (Y: 9)); 'Outer'");
    EXPECT_EQ(FirstBox(), "");
    EXPECT_TRUE(trustee.GetValue("M").IsEmpty());
    EXPECT_TRUE(trustee.FindNode("N")->NoDefault);
    EXPECT_EQ(trustee.GetValue("F"), TVariant(2.5));
    EXPECT_EQ(trustee.GetValue("T"), TVariant(""));
    for (const auto& [path, value] :
         {std::pair("n", 5), {"C", clRed}, {"S", 13}, {"L[1]", 8}, {"R.Pair[1]", 4}, {"r.next.nowhere.y", 9}})
        EXPECT_EQ(Integer(path), value) << path;
    EXPECT_EQ(trustee.FindNode("R.X")->Applicability, "Own");
    EXPECT_EQ(trustee.FindNode("R.Y")->Applicability, "Outer");
    EXPECT_FALSE(trustee.FindNode("R") || trustee.FindNode("L"));

    TypeDefinitions().SetDefinitions("");
    EXPECT_TRUE(trustee.Properties().empty());
}

TEST_F(Trustee, AFaultyDefinitionDropsAllProperties)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ok: Word;", "Duplicate identifier ok"},
        {"P: TNone;", "Unknown type \"TNone\""},
        {"P: Boolean = Yes;", "Unknown enumeration member!"},
        {"P: Blob = 1;", "Unexpected property kind!"},
        {"P: TColor = clOdd;", "Unknown symbol!"},
        {"P: TKinds = [a,];", "Invalid set constructor"},
        {"P: TKinds = [z];", "Value z out of bounds"},
        {"P: TKinds = [a..z];", "Value range a..z out of bounds"},
        {"P: TRec = (Z: 1);", "Unknown record member!"},
    };
    for (const auto& [text, message] : cases) {
        trustee.SetDefinitions(QString("Ok: Byte; ") + text);
        EXPECT_THAT(FirstBox(), StartsWith(message));
        EXPECT_TRUE(trustee.Properties().empty()) << text;
    }
}

TEST_F(Trustee, ConvertsLoadedValues)
{
    trustee.SetDefinitions("A: Integer = 5; B: Boolean; F: Double; S: TKinds; T: string; Rs: TRecs;");
    const std::tuple<QString, QString, TVariant> cases[] = {
        {"A", "$10", 16},
        {"A", "", {}},
        {"B", "true", 1},
        {"B", "False", 0},
        {"B", "0", 0},
        {"B", "1", 1},
        {"B", "2", -1},
        {"B", "yes", -1},
        {"F", "1.5", 1.5},
        {"S", "[a, c]", 5},
        {"T", "ж\r\nb", "ж\r\nb"},
        {"Rs[2].Pair[1]", "6", 6},
    };
    for (const auto& [path, text, value] : cases) {
        trustee.LoadValues("\r\n" + path + " = \"" + text + "\"\t");
        EXPECT_EQ(trustee.GetValue(path), value) << path.toStdString();
    }
    EXPECT_THROW(trustee.SetValue("A", "many"), EVariantError);
    EXPECT_THROW(trustee.SetValue("S", "a"), EAbort);
    EXPECT_THAT(FirstBox(), StartsWith("[ expected"));

    EXPECT_FALSE(TPropertyTrustee::IsDefault(trustee.FindNode("A")));
    trustee.LoadValues(R"(A = "")", true);
    EXPECT_TRUE(TPropertyTrustee::IsDefault(trustee.FindNode("A")));
}

TEST_F(Trustee, KeepsTheValuesBeforeASyntaxError)
{
    trustee.SetDefinitions("A, B: Integer;");
    const std::pair<const char*, const char*> cases[] = {
        {R"(B "1")", "= expected but \r\r\"1\"\r\rfound"},
        {"B = 1", "\" expected"},
        {"B = \"1", "\" expected"},
        {"1B", "Identifier expected"},
        {"B[]", "Number expected"},
        {"B[1", "] expected"},
    };
    for (const auto& [text, message] : cases) {
        const QString settings = QString(R"(A = "7" )") + text;
        trustee.SetValue("A", 0);
        EXPECT_THAT([&] { trustee.LoadValues(settings); }, ThrowsMessage<Exception>(StartsWith(message)));
        EXPECT_EQ(Integer("A"), 7);
    }
}

TEST_F(Trustee, NamesTheEntryWhoseValueItsPropertyCannotTake)
{
    trustee.SetDefinitions("A, B: Integer; F: Double;");
    EXPECT_THAT([&] { trustee.LoadValues(R"(A = "7" B = "many" A = "8")"); },
                ThrowsMessage<EVariantError>(StartsWith(R"(B = "many": Could not convert variant)")));
    EXPECT_THAT([&] { trustee.LoadValues(R"(F = "1,5")"); },
                ThrowsMessage<EConvertError>(StartsWith(R"(F = "1,5": )")));
    EXPECT_EQ(Integer("A"), 7);
}

TEST_F(Trustee, ReportsUnknownNamesAsTheSwitchesSay)
{
    trustee.SetDefinitions("A: Integer;");
    int changes = 0;
    trustee.OnChange = [&](TPropertyTrustee&) { ++changes; };
    EXPECT_THROW(trustee.GetValue("Z"), EAbort);
    EXPECT_EQ(FirstBox(), "Z is an invalid property identifier.");

    const TScopedValue goOn(AbortOnTrusteeError, false);
    trustee.LoadValues(R"(Z = "1" A = "2")");
    EXPECT_EQ(FirstBox(), "Property Z not found.");
    EXPECT_EQ(changes, 1);

    const TScopedValue quiet(ShowTrusteeErrors, false);
    EXPECT_TRUE(trustee.GetValue("Z").IsEmpty());
    EXPECT_EQ(FirstBox(), "");
}

TEST_F(Trustee, BoundsIndexesAndNesting)
{
    trustee.SetDefinitions("L: TList; R: TRec;");
    EXPECT_THROW(trustee.LoadValues(R"(L[99999999999999] = "1")"), ERangeError);
    EXPECT_THROW(trustee.FindNode("R" + QString(".Next").repeated(100000)), ERangeError);
    for (const QString& text : {QString("H: THuge;"), "R: TRec = " + QString("(Next:\n").repeated(100000)}) {
        trustee.SetDefinitions(text);
        EXPECT_TRUE(trustee.Properties().empty());
    }
}

TEST_F(Trustee, ConditionsEnableProperties)
{
    trustee.SetDefinitions("N: Integer = 1; On: Boolean = True; K: TKind = b;"
                           "P: Byte; [(N <= 1) and On and (K <> c)] R: TRec = (Pair: (1, 2)); [N >= 2]");
    EXPECT_TRUE(Enabled("P"));
    EXPECT_FALSE(Enabled("R.Pair[0]"));
    trustee.SetValue("N", 2);
    trustee.EvaluateConditions();
    EXPECT_FALSE(Enabled("P"));
    EXPECT_TRUE(Enabled("R.Pair[0]"));

    for (const auto& [condition, message] : {std::pair("[T = 1]", "Unknown Identifier T"),
                                             {"[N]", "Expression \" N\" is not of type boolean!"},
                                             {"[N(1)]", "does not require parameters!"}}) {
        const QString text = QString("T: string; N: Integer; ") + condition;
        EXPECT_THAT([&] { trustee.SetDefinitions(text); }, ThrowsMessage<Exception>(HasSubstr(message)));
    }
}
