#include "base/program/MessageLog.h"
#include "plan/model/PlanSearch.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "support/plan/PlanCourse.h"

#include <gtest/gtest.h>

namespace {

// An editor stream of one byte a character.
std::string AnsiStream(std::string_view text, std::uint16_t version = 0x0100)
{
    const char header[] = {'B', 'F', 'F', 'E', char(version & 0xFF), char(version >> 8), char(text.size()), '\0'};
    return std::string(header, sizeof header) + std::string(text) + std::string(12, '\0');
}

} // namespace

TEST(PlanSearch, NeedsEveryTermAndSkipsLockedNodes)
{
    const TPlanCourse course(2, 5);
    TMemoryPlanHost host;
    TSagiPlan plan(host);
    host.Plan = &plan;
    TPlanCourse::Build(plan, Folder(10, R"(NAME="Unit")", Exercises(GrammarExercise, 1)) +
                                 Folder(12, R"(NAME="Unit" Disabled="True")") + Folder(13, R"(NAME="Exam")") +
                                 WordFolders());
    // Numbers that the plan gives its nodes are no words of theirs.
    plan.FindNodeByID(13)->Proxy.CaptionIndex = 2;
    plan.FindNodeByID(13)->Proxy.CaptionNumber = 3;
    // Hyphens, apostrophes and commas part words here; a superscript digit belongs to its word.
    plan.FindNodeByID(10)->Proxy.BookmarkText = "passport port-side don't a" + QString(QChar::Nbsp) + "dock lot\u00B2";
    const struct
    {
        int id;
        const char* terms;
        bool wholeWords;
        bool matches;
    } cases[] = {
        {10, "uni", false, true},
        {10, "uni", true, false},
        {10, "#10", true, true},
        {10, "port", true, true},
        {10, "don", true, true},
        {10, "dock", true, true},
        {10, "lot", true, false},
        {10, "lot", false, true},
        {10, "\"a dock\"", true, true},
        {10, "#1", true, false},
        {13, "exam", true, true},
        {13, "2", true, false},
        {13, "3", true, false},
        {12, "unit", false, false},
        {GrammarExercise, "word3 verbs", true, true},
        {GrammarExercise, "word3,nouns", false, false},
        {GrammarExercise, "\"and so\"", false, true},
        {GrammarExercise, "\"so and\"", false, false},
        {GrammarExercise, "sujet", true, true},
        {FirstWord, "mot", true, true},
    };
    for (const auto& [id, terms, wholeWords, matches] : cases)
        EXPECT_EQ(NodeMatchesSearch(*plan.FindNodeByID(id), terms, wholeWords), matches) << terms;
}

// A grammar text that cannot be read leaves the rest of its exercise searchable, and the search goes on past it.
TEST(PlanSearch, GoesOnPastAGrammarTextThatCannotBeRead)
{
    const TPlanCourse course(5, 0,
                             {AnsiStream("Le pr\xE9sent"), "BFEE" + AnsiStream("pr\xE9sent").substr(4),
                              AnsiStream("pr\xE9sent", 0x0300), AnsiStream("pr\xE9sent").substr(0, 10),
                              AnsiStream("Au pr\xE9sent")});
    TMemoryPlanHost host;
    TSagiPlan plan(host);
    host.Plan = &plan;
    TPlanCourse::Build(plan, Folder(10, R"(NAME="Unit")", Exercises(GrammarExercise, 5)));
    QStringList log;
    SetLogSink([&](const QString& line, std::int64_t, LogKind) { log << line; });
    const TScopeExit removeSink([] { SetLogSink({}); });

    const auto matching = [&](const char* terms) {
        std::vector<int> ids;
        for (const TPlanNode* node :
             plan.Root().Collect([&](const TPlanNode& n) { return NodeMatchesSearch(n, AnsiToWide(terms), true); }))
            ids.push_back(node->Proxy.ID);
        return ids;
    };
    EXPECT_EQ(matching("pr\xE9sent"), (std::vector<int>{GrammarExercise, GrammarExercise + 4}));
    EXPECT_EQ(matching("verbs").size(), 5u);
    ASSERT_EQ(log.size(), 3 * 2);
    const struct
    {
        int text;
        const char* reason;
    } damaged[] = {{FirstGrammarText + 1, "Invalid file format"},
                   {FirstGrammarText + 2, "Unexpected file version"},
                   {FirstGrammarText + 3, "Stream read error"}};
    for (int i = 0; i < std::ssize(damaged); ++i) {
        EXPECT_TRUE(log[i].contains(QString::number(damaged[i].text))) << log[i].toStdString();
        EXPECT_TRUE(log[i].contains(damaged[i].reason)) << log[i].toStdString();
    }
}
