#include "screens/conversation/ConversationUnit.h"

#include "platform/core/Exceptions.h"
#include "screens/base/ScreenHost.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

using enum ConversationState;

// The second event is in code page 1252, as scripts are.
constexpr char Cafe[] = "Story = \"hello\" Question = \"ask\"\n"
                        "Continue = (Event = \"A coffee, please!|Coffee\" Video = \"coffee\")\n"
                        "Continue = (Event = \"Tea\xBF  \xA1please\x85\" Video = \"tea\")\n"
                        "Loop = (Event = \"Pardon?\" Video = \"again\")";
constexpr char Lists[] = "Silence = \"wait1,wait2\"\r\nGarbage = \"sorry1, sorry2\"";

MATCHER_P2(Is, state, video, "")
{
    return arg.State == state && arg.Video == video;
}

TEST(ConversationUnit, NumbersTheSpokenAnswersContinuesFirst)
{
    const TConversationUnit unit(Cafe, Lists);
    std::vector<std::pair<QString, int>> items;
    for (const auto& [text, number] : unit.RecognitionItems())
        items.emplace_back(text, number);
    EXPECT_THAT(items,
                ElementsAre(Pair("A coffee, please", 1), Pair("Coffee", 1), Pair("Tea please", 2), Pair("Pardon", 3)));
    EXPECT_EQ(unit.ItemLog(), "[0:A coffee, please!|Coffee][1:Tea¿  ¡please…][2:Pardon?]");
}

TEST(ConversationUnit, ReactsToAnAnswerByItsThreshold)
{
    TConversationUnit unit(Cafe, Lists);
    EXPECT_THAT(unit.ReactToAnswer(3, 0.6F), Is(Loop, "again"));
    EXPECT_THAT(unit.ReactToAnswer(2, 0.59F), Is(Garbage, "sorry1"));
    // Once rejected, the same answer needs only half as much.
    EXPECT_THAT(unit.ReactToAnswer(2, 0.3F), Is(Continue, "tea"));
    EXPECT_THAT(unit.ReactToAnswer(2, 0.3F), Is(Garbage, "ask"));
    EXPECT_THAT(unit.ReactToAnswer(IScreenRecognizer::NoItem, 0), Is(None, ""));
    EXPECT_THAT(unit.ReactToAnswer(1, 0.9F).Log, ElementsAre("Accepted: 0 (0.90)"));
    EXPECT_THROW(unit.ReactToAnswer(4, 1), Exception);
    EXPECT_THROW(unit.ReactToAnswer(0, 1), Exception);
}

TEST(ConversationUnit, CyclesThroughItsReactions)
{
    TConversationUnit unit(Cafe, Lists);
    std::vector<std::string> garbage;
    std::vector<std::string> silence;
    for (int i = 0; i < 5; ++i) {
        garbage.push_back(unit.ReactToAnswer(1, 0).Video);
        silence.push_back(unit.ReactToSilence().Video);
    }
    EXPECT_THAT(garbage, ElementsAre("sorry1", "ask", "sorry2", "ask", "sorry1"));
    EXPECT_THAT(silence, ElementsAre("ask", "wait1", "ask", "wait2", "ask"));

    TConversationUnit withoutQuestion(R"(Story = "s" Continue = (Event = "Yes" Video = "y"))", Lists);
    EXPECT_THAT(withoutQuestion.ReactToSilence(), Is(Silence, "wait1"));
    EXPECT_THAT(withoutQuestion.ReactToSilence(), Is(Silence, "wait2"));
    EXPECT_THAT(withoutQuestion.ReactToSilence(), Is(Silence, "wait1"));

    TConversationUnit withoutLists(R"(Story = "s" Continue = (Event = "Yes" Video = "y"))", "");
    EXPECT_THAT(withoutLists.ReactToSilence(), Is(None, ""));
    EXPECT_THAT(withoutLists.ReactToAnswer(1, 0), Is(None, ""));
}

TEST(ConversationUnit, LetsEventsTakeTheReactionsOver)
{
    TConversationUnit loops(R"(Story = "s"
Continue = (Event = "Yes" Video = "y")
Loop = (Event = "#Garbage" Video = "what")
Loop = (Event = "#Silence|Hm" Video = "hello"))",
                            Lists);
    EXPECT_THAT(loops.ReactToAnswer(1, 0), Is(Garbage, "what"));
    EXPECT_THAT(loops.ReactToSilence(), Is(Silence, "hello"));

    // With nothing else to say, anything not understood goes on.
    TConversationUnit only(R"(Story = "s" Continue = (Event = "#Garbage" Video = "g")
Continue = (Event = "#Silence" Video = "q" Default = "True"))",
                           Lists);
    EXPECT_FALSE(only.UsesLowThreshold());
    EXPECT_THAT(only.ReactToAnswer(IScreenRecognizer::NoItem, 0), Is(Continue, "g"));
    EXPECT_THAT(only.ReactToSilence(), Is(Continue, "q"));
    EXPECT_EQ(only.DefaultContinueVideo(), "q");

    // With something to say, only a poor match of it does, at a lower threshold.
    TConversationUnit low(R"(Story = "s" Continue = (Event = "#Garbage" Video = "g")
Continue = (Event = "Yes" Video = "y"))",
                          Lists);
    EXPECT_TRUE(low.UsesLowThreshold());
    EXPECT_THAT(low.ReactToAnswer(IScreenRecognizer::NoItem, 0), Is(None, ""));
    EXPECT_THAT(low.ReactToAnswer(IScreenRecognizer::NoItem, 0).Log, ElementsAre("Nothing"));
    EXPECT_THAT(low.ReactToAnswer(2, 0.3F), Is(Continue, "y"));
    EXPECT_THAT(low.ReactToAnswer(2, 0.29F), Is(Continue, "g"));
    // The lower threshold is halved as well for an answer rejected just before.
    EXPECT_THAT(low.ReactToAnswer(2, 0.15F), Is(Continue, "y"));

    // Only the seven letters after the "#" name the event.
    TConversationUnit marked(R"(Story = "s" Continue = (Event = "Yes" Video = "y")
Loop = (Event = "#Garbage!" Video = "what"))",
                             Lists);
    EXPECT_THAT(marked.ReactToAnswer(1, 0), Is(Garbage, "what"));
}

TEST(ConversationUnit, RefusesEventsAndListsThatMeanNothing)
{
    const struct
    {
        const char* unit;
        const char* lists;
        const char* message;
    } cases[] = {
        {R"(Story = "s" Continue = (Event = "#Noise" Video = "n"))", "", "Invalid symbol after #!"},
        {R"(Story = "s" Loop = (Event = "Hi|#garbage" Video = "n"))", "", "Invalid symbol after #!"},
        {R"(Story = "s")", "Garbage = \"a,,b\"", "Garbage item empty!"},
        {R"(Story = "s")", "Silence = \"a,\"", "Silence item empty!"},
    };
    for (const auto& [unit, lists, message] : cases)
        EXPECT_THAT([&] { TConversationUnit(unit, lists); }, ThrowsMessage<Exception>(HasSubstr(message))) << unit;
}

TEST(ConversationUnit, ReadsOnlyNumbersAsLoopMarkers)
{
    const struct
    {
        std::string_view text;
        std::optional<QString> markers;
    } cases[] = {
        {"400,600", "400,600"},      {" 200, 400 ,600\r\n", "200,400,600"}, {"1,2,3,4", std::nullopt},
        {"400,600]x", std::nullopt}, {"400,600].OGG", std::nullopt},        {"", std::nullopt},
    };
    for (const auto& [text, markers] : cases)
        EXPECT_EQ(ParseLoopMarkers(text), markers) << text;
}

TEST(ConversationUnit, CleansWhatTheLearnerIsToSay)
{
    EXPECT_EQ(CleanEventText(QString::fromUtf8("  ¡Hola!   ¿Qué tal?… ")), "Hola Qué tal");
}

} // namespace
