#include "answers/AnswerCheck.h"

#include "Exercises.h"
#include "base/VekClasses.h"

#include <gmock/gmock.h>

using enum CheckCategory;
using namespace testing;

namespace {

TSentenceErrorInfo Check(std::string_view answers, std::string_view typed, TCheckOptions options = EvaluationOptions,
                         TLanguage language = LANG_ENGLISH)
{
    const TExerciseData data = ParseForChecking(ExerciseText(answers), language);
    return CheckSentences({{"#01", Narrow(typed)}}, data.Sentences, options).at(0);
}

// Such as "Accent=1 Invalid=2" in the order of the kinds.
std::string CountersOf(const TSentenceErrorInfo& result)
{
    std::string text;
    for (int kind = 0; kind < ErrorKindCount; ++kind) {
        if (result.Counters[kind] != 0)
            AppendAnswerToken(text, std::string(ErrorKindName(ErrorKind(kind))) + "=" +
                                        std::to_string(result.Counters[kind]));
    }
    return Utf8(text);
}

// Such as "Accent@4+3".
std::string PositionsOf(const TSentenceErrorInfo& result)
{
    std::string text;
    for (const TErrorPosInfo& error : result.Positions) {
        AppendAnswerToken(text, error.Text + "@" + std::to_string(error.Position) + "+" + std::to_string(error.Length));
        EXPECT_TRUE(error.Kind == ErrorKind::Specified || error.Text == ErrorKindName(error.Kind));
    }
    return Utf8(text);
}

struct TCase
{
    TLanguage Language;
    const char* Answers;
    const char* Typed;
    CheckCategory Category;
    const char* Counters;
    const char* Positions;
    const char* Corrected;
};

constexpr auto De = LANG_GERMAN, En = LANG_ENGLISH, Es = LANG_SPANISH, Fr = LANG_FRENCH;

// clang-format off
const TCase Cases[] = {
    // Spelling
    {De, "Die Straße ist schön.", "Die  Straße ist schön .", Terrific, "", "", "Die Straße ist schön."},
    {De, "Die Straße ist schön.", "Die Strasse ist schon.", Spell, "Umlaut=1 ß Input=1", "ß Input@4+7 Umlaut@16+5", "Die Straße ist schön."},
    {De, "Ich muss gehen", "Ich muß gehen", Spell, "ß Pattern=1", "ß Pattern@4+3", "Ich muss gehen"},
    {De, "die Größe", "die Grosse", Spell, "Spelling=1", "Spelling@4+6", "die Größe"},
    {De, "die Haustür klemmt", "die Haus tür klemt", Spell, "Spelling=2", "Spelling@4+8 Spelling@13+5", "die Haustür klemmt"},
    {Fr, "Ça va à Noël?", "Ca va a Noel?", Spell, "Diacritics=1 Accent=2", "Diacritics@0+2 Accent@6+1 Accent@8+4", "Ça va à Noël ?"},
    {Es, "El niño está aquí", "El nino esta aquí", Spell, "Diacritics=1 Accent=1", "Diacritics@3+4 Accent@8+4", "El niño está aquí"},
    {En, "my friend", "my freind", Spell, "Spelling=1", "Spelling@3+6", "my friend"},
    {En, "it is a cat", "it is o cat", Invalid, "Invalid=1 Missing Word=1", "Invalid@6+1", "it is a cat"},
    {En, "it is ^yellow^", "it is yallow", Invalid, "Invalid=1 Missing Word=1", "Invalid@6+6", "it is yellow"},
    {En, "the cat", "the cжt", Spell, "Spelling=1", "Spelling@4+3", "the cat"},
    // A typographic apostrophe is near the plain one, yet still a slip of spelling.
    {En, "I don't know", "I don’t know", Spell, "Spelling=1", "Spelling@2+5", "I don't know"},
    {En, "I don’t know", "I don't know", Spell, "Spelling=1", "Spelling@2+5", "I don’t know"},
    // Case counts only when all else is right
    {De, "Das Haus ist alt.", "Das haus ist alt.", Spell, "Case=1", "Case@4+4", "Das Haus ist alt."},
    {De, "Das Haus ist alt.", "das haus isst alt.", Spell, "Spelling=1", "Spelling@9+4", "Das Haus ist alt."},
    // Order, missing and extra words
    {De, "Heute gehe ich heim.", "Heute ich gehe heim.", BadPosition, "Bad Position=1", "All@0+20", "Heute gehe ich heim."},
    {En, "the dog saw the cat", "the cat saw the dog", BadPosition, "Bad Position=2", "All@0+19", "the dog saw the cat"},
    {En, "She *works here", "She here", Misses, "Missing Word=1", "All@0+8", "She works here"},
    {En, "She *works here", "works here", RightWay, "Missing Word=1", "All@0+10", "She works here"},
    {En, "She works here", "Well she workes here now", Invalid, "Invalid=2 Spelling=1", "Invalid@0+4 Spelling@9+6 Invalid@21+3", "She works here"},
    {En, "She works here", "She", Nothing, "Invalid=1", "All@0+3", "She works here"},
    {En, "She works|lives~here", "", Nothing, "", "All@0+0", "She works here"},
    // Punctuation
    {En, "Yes, I do.", "Yes I do", Punctuation, "Missing Delimiter=2", "All@0+8", "Yes, I do."},
    {En, "Yes, I do.", "Yes, I, do ! ?", Punctuation, "Wrong Delimiter=2", "Wrong Delimiter@6+1 Wrong Delimiter@11+3", "Yes, I do."},
    {En, "Yes I do", "Yes; I: do", Terrific, "", "", "Yes I do"},
    {En, "Yes I do", ". Yes I do", Punctuation, "Wrong Delimiter=1", "Wrong Delimiter@0+1", "Yes I do"},
    {En, "Really?", "Really?!", Punctuation, "Wrong Delimiter=1", "Wrong Delimiter@6+2", "Really?"},
    {Es, "¿Dónde vives?", "Dónde vives?", Punctuation, "Missing Delimiter=1", "All@0+12", "¿Dónde vives?"},
    {Es, "Hola, ¿qué tal?", "Hola, ¿qué tal?", Terrific, "", "", "Hola, ¿qué tal?"},
    {Es, "Hola~¡qué bien!", "Hola qué bien", Punctuation, "Missing Delimiter=2", "All@0+13", "Hola ¡qué bien!"},
    {En, "Stop~.|!", "Stop!", Terrific, "", "", "Stop!"},
    {En, "Stop~now.|!", "Stop", Punctuation, "Missing Delimiter=1", "All@0+4", "Stop!"},
    {En, "Go~.|..~?|!", "Go. .!", Terrific, "", "", "Go..!"},
    {En, "Well[,] yes", "Well, yes", Terrific, "", "", "Well, yes"},
    {En, "Well~[,:E1]~yes", "Well, yes", Punctuation, "Wrong Delimiter=1", "Wrong Delimiter@4+1", "Well yes"},
    {En, "Yes~,|.:E1~I do", "Yes. I do", Punctuation, "Wrong Delimiter=1", "Wrong Delimiter@3+1", "Yes, I do"},
    {En, "Stop~!:E1|.", "Stop!", Punctuation, "Wrong Delimiter=1", "Wrong Delimiter@4+1", "Stop."},
    {En, "Stop~!:E1|.", "Stop", Punctuation, "Missing Delimiter=1", "All@0+4", "Stop."},
    {En, "tea and/or milk.", "\"tea and or milk\".", Terrific, "", "", "tea and/or milk."},
    {En, "see ^(below)^", "see (below", Punctuation, "Missing Delimiter=1", "All@0+10", "see (below)"},
    {En, "say \"hi\" to the (big) dog", "say hi to the big dog", Terrific, "", "", "say \"hi\" to the (big) dog"},
    {De, "um 8\\:30 für 1,50", "um 8:30 für 1,50", Terrific, "", "", "um 8:30 für 1,50"},
    // Optional parts, wordings and answers
    {En, "a [very [very]] big [old] [red] bus", "a very big red bus", Terrific, "", "", "a very big red bus"},
    {En, "a [] bus", "a bus", Terrific, "", "", "a bus"},
    {En, "I am|I'm~tired|very sleepy", "I'm sleepy", Misses, "Missing Word=1", "All@0+10", "I'm very sleepy"},
    {En, "I am|I'm~tired|sleepy", "I'm tired sleepy", Invalid, "Invalid=1", "Invalid@10+6", "I'm tired"},
    {Fr, "Je pars demain&Demain je pars", "Demain je part", Spell, "Spelling=1", "Spelling@10+4", "Demain je pars"},
    {En, "a cat&a cut", "a cot", Spell, "Spelling=1", "Spelling@2+3", "a cat"},
    // Known wrong wordings and answers
    {En, "He~goed: past 1|went~home", "He goed home", Specified, "Specified=1", "past1@3+4", "He went home"},
    {En, "He~[has] goed:E1|went~home", "He home", Misses, "Missing Word=1", "All@0+7", "He went home"},
    {En, "I must~[to:E2]~go", "I must to go", Specified, "Specified=1", "E2@7+2", "I must go"},
    {En, "I must~[to:]~go", "I must to go", Specified, "Specified=1", ":@7+2", "I must go"},
    {Es, "Tengo frío&E3=Soy muy frío", "Soy muy frío", Specified, "", "All@0+12", "Tengo frío"},
    {Es, "Tengo frío&E3=Soy muy frío", "muy Soy frío", ErrorAndSpecified, "Bad Position=1", "All@0+12", "Tengo frío"},
    {En, "E4=a cut&a cat", "a cot", Spell, "Spelling=1", "Spelling@2+3", "a cat"},
    {En, "E4=a cut&a cat", "a cut", Specified, "", "All@0+5", "a cat"},
    {En, "E4=a cut&a cat", "", Nothing, "", "All@0+0", "a cat"},
    {En, "E4=a cut&E5=a cot", "a cut", Specified, "", "All@0+5", ""},
    {En, "we eat fish&E5=fish we eat daily", "fish we eat", BadPosition, "Bad Position=1", "All@0+11", "we eat fish"},
    {En, "E5=fish we eat daily&we eat fish", "fish we eat", ErrorAndSpecified, "Missing Word=1", "All@0+11", "we eat fish"},
};
// clang-format on

TEST(AnswerCheck, TellsWhatIsWrongWhere)
{
    for (const TCase& expected : Cases) {
        SCOPED_TRACE(std::string(expected.Answers) + " / " + expected.Typed);
        const auto result = Check(expected.Answers, expected.Typed, EvaluationOptions, expected.Language);
        EXPECT_EQ(CategoryName(result.Category), CategoryName(expected.Category));
        EXPECT_EQ(CountersOf(result), expected.Counters);
        EXPECT_EQ(PositionsOf(result), expected.Positions);
        EXPECT_EQ(Utf8(result.Corrected), expected.Corrected);
    }
}

TEST(AnswerCheck, NamesTheCategoryOrTheKnownWrongAnswer)
{
    EXPECT_EQ(Check("yes&E1=no", "yes").Message, "Terrific");
    EXPECT_EQ(Check("yes&E1=no", "no").Message, "E1");
    EXPECT_EQ(Check("yes|no:E1", "no").Message, "");
}

TEST(AnswerCheck, FollowsItsOptions)
{
    EXPECT_EQ(Check("a [very] big~[not:E1]~bus", "a big bus", SolutionOptions).Corrected, "a very big bus");
    EXPECT_EQ(Check("a yellow bus", "a yallow bus", EvaluationOptions | CheckOption::Exact).Category, Invalid);
    EXPECT_EQ(Check("a bus", "A BUS", EvaluationOptions - CheckOption::Case).Category, Terrific);
    EXPECT_EQ(Check("a bus", "a bus", CheckOption::ErrorInfo).Corrected, "");
    EXPECT_THAT(Check("a bus", "a buss", CheckOption::CorrectedText).Positions, IsEmpty());
}

TEST(AnswerCheck, AnswersItemsInTheirOrderAndSkipsThoseItCannotCheck)
{
    const TExerciseData data =
        ParseForChecking(R"({ /EXTYPE=2 { { /ID=a {{"one"}} } { /ID=b {{"two"}} } { /ID=c } } })");
    const auto results =
        CheckSentences({{"b", "two"}, {"x", "one"}, {"c", "one"}, {"a", "onne"}}, data.Sentences, EvaluationOptions);
    ASSERT_THAT(results, ElementsAre(Field(&TSentenceErrorInfo::ID, "b"), Field(&TSentenceErrorInfo::ID, "a")));
    EXPECT_EQ(results[1].Category, Spell);
}

// Each of these words stands for each other one at one wrong letter, which leaves the search far too many pairings. In
// reverse, 4 words out of order are the fewest there are; one misspelt or extra word is the only one marked, also one
// misspelt and typed in two.
TEST(AnswerCheck, TellsALongSentenceInTheWrongOrderByItsOrder)
{
    const struct
    {
        int Repeats;
        const char* FirstLa; // what is typed in place of the first "la"
        const char* Behind;
        const char* AnswerBehind;
        CheckCategory Category;
        const char* Counters;
        const char* Positions;
    } cases[] = {
        {3, "la", "", "", BadPosition, "Bad Position=4", "All@0+47"},
        {5, "la", "", "", BadPosition, "Bad Position=4", "All@0+79"},
        {10, "la", "", "", BadPosition, "Bad Position=4", "All@0+159"},
        {3, "lx", "", "", Spell, "Bad Position=4 Spelling=1", "Spelling@10+2"},
        {10, "lx", "", "", Spell, "Bad Position=4 Spelling=1", "Spelling@10+2"},
        {3, "la", " zzz", "", Invalid, "Invalid=1 Bad Position=4", "Invalid@48+3"},
        {10, "la", " zzz", "", Invalid, "Invalid=1 Bad Position=4", "Invalid@160+3"},
        {3, "la", " lex le", " lelle", Spell, "Bad Position=4 Spelling=1", "Spelling@48+6"},
        {10, "la", " lex le", " lelle", Spell, "Bad Position=4 Spelling=1", "Spelling@160+6"},
    };
    for (const auto& expected : cases) {
        std::string answer = "le la les lu li", typed = "li lu les " + std::string(expected.FirstLa) + " le";
        for (int repeat = 1; repeat < expected.Repeats; ++repeat) {
            answer += " le la les lu li";
            typed += " li lu les la le";
        }
        answer += expected.AnswerBehind;
        SCOPED_TRACE(typed + expected.Behind);
        const auto result = Check(answer, typed + expected.Behind);
        EXPECT_EQ(CategoryName(result.Category), CategoryName(expected.Category));
        EXPECT_EQ(CountersOf(result), expected.Counters);
        EXPECT_EQ(PositionsOf(result), expected.Positions);
        EXPECT_EQ(result.Corrected, answer);
    }
}

// Too many pairings again. Alone, "dex" would stand for "des" at a high cost and leave an "a" without a place, so it
// joins the "a" behind it for "dela", which is misspelt and typed in two.
TEST(AnswerCheck, MarksOnlyAWordTypedInTwoThatOneOfManyLikeWordsWouldCrowdOut)
{
    const auto result =
        Check("la lu la le li lu la les lu li a des dela", "dex a la la des lu lu les a la lu li le li");
    EXPECT_EQ(CountersOf(result), "Bad Position=4 Spelling=1");
    EXPECT_EQ(PositionsOf(result), "Spelling@0+5");
}

TEST(AnswerCheck, FindsTheWrongLastWordAmongManyShortOnes)
{
    const std::string start = "je ne le lui ai pas dit et il ne me le dit pas si tu ne le lis pas de la vie ou de ";
    const auto result = Check(start + "mai", start + "zzzz");
    EXPECT_EQ(CountersOf(result), "Invalid=1 Missing Word=1");
    EXPECT_EQ(PositionsOf(result), "Invalid@" + std::to_string(start.size()) + "+4");
}

} // namespace
