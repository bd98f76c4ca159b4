#include "coursedata/course/UnitList.h"

#include "coursedata/course/XmlText.h"
#include "platform/core/Streams.h"
#include "support/common/Process.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::StartsWith;
using testing::ThrowsMessage;

namespace {

const std::string Declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";

// Puts every tag on a line of its own; "'" stands for the double quote.
std::string Document(std::string_view tags)
{
    std::string text = Declaration;
    for (const char c : tags)
        text += c == '>' ? ">\r\n" : std::string(1, c == '\'' ? '"' : c);
    return text;
}

TUnitList Load(std::string_view document)
{
    TUnitList tree;
    tree.LoadFromBytes(document);
    return tree;
}

bool PassesXmllint(const std::string& document)
{
    const TTempFolder folder;
    TChildProcess lint({"xmllint", "--noout", folder.Write("plan.xml", document)});
    return lint.WaitForExit() == 0;
}

} // namespace

TEST(UnitList, WritesOneTagALineWithSortedAttributes)
{
    TUnitList tree("Course");
    tree.SetRuntime(true);
    tree.SetCurrentID(7);
    TUnitList& folder = tree.AddChild("folder");
    folder.Properties.WriteValue("name", "old");
    folder.Properties.WriteValue("NAME", "caf&#x00E9; & <tea>");
    folder.Properties.WriteValue("EXCLUDED", "true");
    folder.AddChild("exercise");

    const std::string start = "<?params CurrentID='7' Runtime='True'?><course>"
                              "<folder EXCLUDED='true' name='caf&#x00E9; &amp; &lt;tea&gt;'";
    EXPECT_EQ(tree.SaveToBytes(), Document(start + "><exercise/></folder></course>"));
    EXPECT_EQ(tree.SaveToBytes(true), Document(start + "/></course>"));
}

TEST(UnitList, ValuesReadBackAsWrittenAndDocumentsAreWellFormed)
{
    const std::string values[] = {"<a href=\"x\">'&'</a>", "one\r\ntwo", "&lt; &amp;lt;", "&#xA0; &#xD; \xA0",
                                  "&#xZZ; &#x; &#x0;",     "?> />",      "\xE4\x80\x81",  EncodeXmlText("дом 😀")};
    for (const bool utf8 : {false, true}) {
        TUnitList tree("plan");
        tree.UTF8 = utf8;
        tree.SetUserName("J\xFCrgen");
        for (const auto& value : values)
            tree.AddChild("unit").Properties.WriteValue("NAME", value);

        const std::string document = tree.SaveToBytes();
        const TUnitList loaded = Load(document);
        EXPECT_TRUE(PassesXmllint(document));
        EXPECT_EQ(loaded.SaveToBytes(), document);
        EXPECT_EQ(loaded.GetUserName(), "J\xFCrgen");
        ASSERT_EQ(loaded.Children.size(), std::size(values));
        for (std::size_t i = 0; i < std::size(values); ++i)
            EXPECT_EQ(loaded.Children[i]->Properties.ReadValue("name"), values[i]);
    }
}

TEST(UnitList, ReadsHandWrittenUtf8)
{
    const TUnitList tree =
        Load("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Course>\n  <A NAME=\"Tür дом\" />\n</b>\n\n");
    EXPECT_EQ(tree.Tag, "course");
    EXPECT_EQ(DecodeXmlText(tree.Children.at(0)->Properties.ReadValue("NAME")), QString("Tür дом"));
}

TEST(UnitList, RefusesMalformedDocuments)
{
    std::string deep;
    for (int i = 0; i <= TUnitList::MaxDepth; ++i)
        deep += "<a>";
    const std::pair<std::string, std::string> cases[] = {
        {"PK\x03\x04", "\"<?\" expected!\r\r"},
        {Declaration + "<a>\r\n text\r\n</a>", "\"<\" expected ( text|2)!"},
        {Document("<a ID>"), "\"=\" expected!"},
        {Document("<a ID=1>"), "\"\"\" expected!"},
        {Document("<a ID='1>"), "\"\"\" expected!"},
        {Document("<a/></a><b/>"), "End tag without"},
        {Document(deep), "Elements are nested too deeply"},
    };
    for (const auto& test : cases)
        EXPECT_THAT([&] { Load(test.first); }, ThrowsMessage<EUnitListError>(StartsWith(test.second)));
}

TEST(UnitList, WalkLeavesOutTheChildrenOfExcludedUnits)
{
    TUnitList tree = Load(Document("<p ID='1'><f EXCLUDED='True' ID='2'><e ID='3'/></f><e ID='4'/><e ID='5'/></p>"));
    std::vector<int> visited;
    const TUnitList* last = tree.ForEachUnit([&](TUnitList& parent, TUnitList& unit) {
        visited.push_back(parent.GetID() * 10 + unit.GetID());
        return unit.GetID() == 4;
    });
    EXPECT_EQ(visited, (std::vector{11, 12, 14}));
    EXPECT_EQ(last, tree.Children[1].get());
}

TEST(UnitList, AppliesChangeRecords)
{
    const auto plan = [](const std::string& first, const std::string& second = "<e A='1' ID='9'/>") {
        return "<p ID='1'><f ID='2'>" + first + "</f><f ID='3'>" + second + "</f></p>";
    };
    const auto record = [](const std::string& attributes, const std::string& payload) {
        return "<parent " + attributes + ">" + payload + "</parent>";
    };
    const std::string nine = "<e A='1' ID='9'/>";
    const std::string eight = "<e ID='8'/>";
    const std::string change = "<e B='2' ID='9'/>";
    const std::pair<std::string, std::string> cases[] = {
        {record("Operation='insert' ID='2' Index='-4'", eight), plan(eight + nine)},
        {record("Operation='Insert' ID='2' Index='99'", eight), plan(nine + eight)},
        {record("Operation='Insert' ID='2' Index='0'", change), plan(nine)},
        {record("Operation='Update' ID='3'", change), plan(nine, change)},
        {record("Operation='Update' ID='0'", change), plan(change)},
        {record("Operation='Apply' ID='2'", change), plan("<e A='1' B='2' ID='9'/>")},
        {record("Operation='Replace' ID='2'", change), plan(nine)},
        {record("Operation='Delete' ID='2'", eight), plan(nine)},
        {record("Operation='Select' ID='3'", nine), "<?params CurrentID='9' CurrentParentID='3'?>" + plan(nine)},
        // Later records see what earlier ones did.
        {record("Operation='Insert' ID='2' Index='0'", eight) + record("Operation='Delete' ID='2'", nine) +
             record("Operation='Update' ID='0'", change) + record("Operation='Apply' ID='2'", "<e C='3' ID='8'/>"),
         plan("<e C='3' ID='8'/>", change)},
        {record("Operation='Apply' ID='1'", "<f EXCLUDED='True' ID='2'/>") +
             record("Operation='Update' ID='0'", change),
         "<p ID='1'><f EXCLUDED='True' ID='2'>" + nine + "</f><f ID='3'>" + change + "</f></p>"},
    };
    for (const auto& [records, expected] : cases) {
        TUnitList tree = Load(Document(plan(nine)));
        tree.ApplyDelta(Load(Document("<delta>" + records + "</delta>")));
        EXPECT_EQ(tree.SaveToBytes(), Document(expected)) << records;
    }

    // Units that share an ID are found in document order; those of a deleted folder are gone; a unit without a
    // number stops the search that has to pass it.
    const std::string twice = "<p ID='1'><f ID='2'><e ID='9'/></f><f ID='2'><e ID='7'/></f></p>";
    const std::pair<std::string, std::string> searches[] = {
        {record("Operation='Insert' ID='2' Index='0'", eight), "<p ID='1'><f ID='2'><e ID='8'/><e ID='9'/></f>"
                                                               "<f ID='2'><e ID='7'/></f></p>"},
        {record("Operation='Update' ID='2'", "<e B='2' ID='7'/>"), "<p ID='1'><f ID='2'><e ID='9'/></f>"
                                                                   "<f ID='2'><e B='2' ID='7'/></f></p>"},
        {record("Operation='Delete' ID='1'", "<f ID='2'/>") + record("Operation='Insert' ID='7' Index='0'", eight),
         "<p ID='1'><f ID='2'><e ID='9'/></f></p>"},
    };
    for (const auto& [records, expected] : searches) {
        TUnitList tree = Load(Document(twice));
        tree.ApplyDelta(Load(Document("<delta>" + records + "</delta>")));
        EXPECT_EQ(tree.SaveToBytes(), Document(expected)) << records;
    }
    TUnitList unnumbered = Load(Document("<p ID='1'><f><e ID='9'/></f><e ID='8'/></p>"));
    EXPECT_THROW(
        unnumbered.ApplyDelta(Load(Document("<delta>" + record("Operation='Update' ID='0'", change) + "</delta>"))),
        EConvertError);

    TUnitList tree = Load(Document(plan(nine)));
    EXPECT_THAT([&] { tree.ApplyDelta(tree); }, ThrowsMessage<Exception>(HasSubstr("Unexpected delta tag (p)!")));
    EXPECT_THROW(tree.ApplyDelta(Load(Document("<delta><parent ID='2'/></delta>"))), EListError);
}

TEST(XmlText, EncodesAndDecodesReferences)
{
    EXPECT_EQ(EncodeXmlText("café"), "caf&#x00E9;");
    for (const QString text : {"café 😀", "typed &#x0041; & more"})
        EXPECT_EQ(DecodeXmlText(EncodeXmlText(text)), text);
    EXPECT_EQ(DecodeXmlText("&#xZZ; &#x110000; &#x41"), QString("&#xZZ; &#x110000; &#x41"));
}

TEST(PropertyList, StreamAddsOnlyNewNamesAndChecksLengths)
{
    TPropertyList source, target;
    source.ParseAttributes(R"(A="1" B="2")");
    target.WriteValue("a", "kept");
    TMemoryStream stream;
    source.SaveToStream(stream);
    EXPECT_EQ(stream.Bytes().substr(0, 14), std::string("\2\0\0\0\1\0\0\0A\1\0\0\0"
                                                        "1",
                                                        14));

    stream.SetPosition(0);
    target.LoadFromStream(stream);
    EXPECT_EQ(target.ReadValue("A"), "kept");
    EXPECT_EQ(target.ReadValue("B"), "2");

    TMemoryStream damaged(std::string(8, '\xFF'));
    EXPECT_THROW(target.LoadFromStream(damaged), EStreamError);
}
