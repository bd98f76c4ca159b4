#include "coursedata/course/ScriptParser.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::FieldsAre;

TEST(ScriptParser, ReadsAStoryWithItsComments)
{
    TParsedUnitData data;
    TScriptParser::ParseUnit(R"(Story = "s1" ((Hello (there)))
        Question = "q1"
        Continue = (Event = "Say ""yes""" Video = "c1" Default = "true") ((Good.))
        Continue = (Event = "No" Video = "c2")
        Loop = (Event = "Again" ((Once
more)) Video = "l1"))",
                             &data);
    EXPECT_EQ(data.StoryVideo, "s1");
    EXPECT_EQ(data.StoryComment, "Hello (there)");
    EXPECT_EQ(data.QuestionVideo, "q1");
    EXPECT_THAT(data.ContinueItems,
                ElementsAre(FieldsAre("Say \"yes\"", "c1", "Good.", true), FieldsAre("No", "c2", "Good.", false)));
    EXPECT_THAT(data.LoopItems, ElementsAre(FieldsAre("Again", "l1", "Once\nmore", false)));
}

TEST(ScriptParser, JoinsSilenceAndGarbageLists)
{
    using namespace std::string_literals;
    const struct
    {
        std::string script;
        std::string silence;
        std::string garbage;
    } cases[] = {
        {R"(Silence = "a" Garbage = "g" Silence = "b")", "a,b", "g"},
        {R"(Silence = "" Silence = "b" Garbage = "g" Garbage = "")", "b", "g,"},
        // Control characters, the null character among them, are blanks.
        {"Silence = \"a\"\0\tGarbage = \"g\"\0"s, "a", "g"},
    };
    for (const auto& test : cases) {
        TParsedUnitData data;
        TScriptParser::ParseUnit(test.script, &data);
        EXPECT_EQ(std::tie(data.Silence, data.Garbage), std::tie(test.silence, test.garbage)) << test.script;
    }
}

TEST(ScriptParser, SaysWhatIsWrongAndWhere)
{
    const std::string story = "Story = \"s\"\n";
    const std::pair<std::string, std::string> cases[] = {
        {"", R"("Story", "Silence" or "Garbage" expected on line 1)"},
        {"\n\n", R"("Story", "Silence" or "Garbage" expected on line 3)"},
        {"Story = \"s", "Invalid string constant on line 1"},
        {"\nstory = \"s\"", R"("Story", "Silence" or "Garbage" expected on line 2)"},
        {"Story \"s\"", R"("=" expected on line 1)"},
        {"Story = 1.5", "String expected on line 1"},
        {"Story = \"s\n\"", "Invalid string constant on line 1"},
        {"Silence = \"s\" Story", R"("Silence" or "Garbage" expected on line 1)"},
        {story + "Silence", R"("Continue" or "Loop" expected on line 2)"},
        {story + "Loop = Event", R"("(" expected on line 2)"},
        {story + "Loop = (Video", R"("Event" expected on line 2)"},
        {story + R"(Loop = (Event = "e"))", R"("Video" expected on line 2)"},
        {story + R"(Loop = (Event = "e" Video = "v" Default = "1"))", "\")\" expected on line 2"},
        {story + "((open\n)", "Unexpected end of comment on line 3"},
        {story + "((a stray ) is never matched))", "Unexpected end of comment on line 2"},
        {story + std::string(1024, ' '), "Line too long on line 2"},
    };
    for (const auto& test : cases)
        EXPECT_THAT([&] { TScriptParser::ParseUnit(test.first, nullptr); },
                    testing::ThrowsMessage<EAbort>(testing::StrEq(test.second)));

    EXPECT_THROW(TScriptParser::ParseUnit(story + R"(Continue = (Event = "e" Video = "v" Default = "ja"))", nullptr),
                 EConvertError);
}

TEST(ScriptParser, KeepsWhatWasReadBeforeAMistake)
{
    TParsedUnitData data;
    EXPECT_THROW(TScriptParser::ParseUnit(R"(Story = "s" ((told))
Continue = ( ((inside)) Event = "a" Video = "b")
Loop = (Event = "c" Video = "d" Default = "True"))",
                                          &data),
                 EAbort);
    EXPECT_EQ(data.StoryComment, "told");
    EXPECT_THAT(data.ContinueItems, ElementsAre(FieldsAre("a", "b", "inside", false)));
    EXPECT_THAT(data.LoopItems, ElementsAre(FieldsAre("c", "d", "", false)));
}

TEST(ScriptParser, TakesNumbersAndWordsAsDefault)
{
    const std::pair<const char*, bool> cases[] = {{"True", true}, {"tRUE", true}, {"FaLsE", false}, {"0", false},
                                                  {"1", true},    {"-1", true},   {"2.5", true},    {"0.0", false}};
    for (const auto& [text, value] : cases) {
        TParsedUnitData data;
        TScriptParser::ParseUnit(
            std::string(R"(Story = "s" Continue = (Event = "e" Video = "v" Default = ")") + text + "\")", &data);
        EXPECT_EQ(data.ContinueItems.at(0).Default, value) << text;
    }
}

TEST(ScriptParser, ReadsScriptsLongerThanItsBuffer)
{
    std::string script = "Story = \"s\"\n";
    for (int i = 0; i < 40; ++i)
        script += "Continue = (Event = \"answer number " + std::to_string(i) + "\" Video = \"v" + std::to_string(i) +
                  "\") ((comment " + std::to_string(i) + "))\n";
    ASSERT_GT(script.size(), 2048u);
    TParsedUnitData data;
    TScriptParser::ParseUnit(script, &data);
    ASSERT_EQ(data.ContinueItems.size(), 40u);
    EXPECT_THAT(data.ContinueItems[17], FieldsAre("answer number 17", "v17", "comment 17", false));
    EXPECT_THAT(data.ContinueItems[39], FieldsAre("answer number 39", "v39", "comment 39", false));

    EXPECT_THAT([&] { TScriptParser::ParseUnit(script + "Loop = (Event = \"x\"\n Video = \"y", nullptr); },
                testing::ThrowsMessage<EAbort>(testing::StrEq("Invalid string constant on line 43")));
    // A line of 1023 characters and its line feed still fit.
    EXPECT_NO_THROW(TScriptParser::ParseUnit(script + std::string(1023, ' ') + "\n", nullptr));
}

TEST(ScriptParser, SplitsTextIntoTokens)
{
    using enum TScriptParser::Token;
    TScriptParser parser(R"(abc_1 "x""y" -12 3.5e+2d = ( ) , ((note)) )"
                         "\xE9");
    const std::pair<TScriptParser::Token, std::string> expected[] = {{Symbol, "abc_1"},
                                                                     {String, "x\"y"},
                                                                     {Integer, "-12"},
                                                                     {Float, "3.5e+2d"},
                                                                     {Equals, "="},
                                                                     {Open, "("},
                                                                     {Close, ")"},
                                                                     {TScriptParser::Token(','), ","},
                                                                     {TScriptParser::Token(0xE9), "\xE9"},
                                                                     {End, ""}};
    std::vector<std::pair<TScriptParser::Token, std::string>> tokens{{Symbol, parser.TokenString()}};
    while (tokens.back().first != End) {
        const TScriptParser::Token kind = parser.NextToken();
        tokens.emplace_back(kind, parser.TokenString());
    }
    EXPECT_THAT(tokens, testing::ElementsAreArray(expected));
    EXPECT_THAT([&] { parser.CheckToken(TScriptParser::Token(',')); },
                testing::ThrowsMessage<EAbort>(testing::StrEq("'','' expected on line 1")));
}
