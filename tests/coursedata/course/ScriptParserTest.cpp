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
    TParsedUnitData data;
    TScriptParser::ParseUnit(R"(Silence = "a" Garbage = "g" Silence = "b")", &data);
    EXPECT_EQ(data.Silence, "a,b");
    EXPECT_EQ(data.Garbage, "g");
}

TEST(ScriptParser, SaysWhatIsWrongAndWhere)
{
    const std::string story = "Story = \"s\"\n";
    const std::pair<std::string, std::string> cases[] = {
        {"", R"("Story", "Silence" or "Garbage" expected on line 1)"},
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
        {story + std::string(1024, ' '), "Line too long on line 2"},
    };
    for (const auto& test : cases)
        EXPECT_THAT([&] { TScriptParser::ParseUnit(test.first, nullptr); },
                    testing::ThrowsMessage<EAbort>(testing::StrEq(test.second)));

    EXPECT_THROW(TScriptParser::ParseUnit(story + R"(Continue = (Event = "e" Video = "v" Default = "ja"))", nullptr),
                 EConvertError);
}
