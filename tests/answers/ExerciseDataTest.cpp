#include "Exercises.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

std::string Repeated(const std::string& text, int times)
{
    return QString::fromStdString(text).repeated(times).toStdString();
}

TEST(ExerciseData, KeepsWordingsAsWrittenInThePlainForm)
{
    const TExerciseData data = TMDataField(LANG_ENGLISH).Parse(R"( { /extype = 4 {
        { /ID=b /FOTO="a cat" /SPEAK { {"x" "y"} {} } /wav=b-1 { {"say \"hi\"", "[a]b"} {" "} } { /FID=E1 {"no"} } }
        { /ID=a }
        { /ID=b { {"dropped"} } } } nothing is read here)");
    EXPECT_EQ(data.Type, TExerciseType::Answer);
    ASSERT_EQ(data.Sentences.Count(), 2);
    EXPECT_THAT(data.Sentences.Find("a")->Answers, IsEmpty());
    EXPECT_EQ(data.Sentences.Find("B"), nullptr);

    const TSentence& sentence = *data.Sentences.Find("b");
    EXPECT_EQ(sentence.FOTO, "a cat");
    EXPECT_EQ(sentence.WAV, "b-1");
    EXPECT_THAT(sentence.Answers,
                ElementsAre(FieldsAre("", ElementsAre(ElementsAre("say \"hi\"", "[a]b"), ElementsAre(" "))),
                            FieldsAre("E1", ElementsAre(ElementsAre("no")))));
    EXPECT_THAT(sentence.CheckingAnswers, IsEmpty());
}

TEST(ExerciseData, ReadsItemsAndTypesWithoutData)
{
    const TExerciseData data = ParseForChecking(R"({ /EXTYPE=1 { " cat : chat: m" ; "dog² " } })");
    EXPECT_THAT(data.Items, ElementsAre(FieldsAre("cat", "chat: m"), FieldsAre(Narrow("dog²"), "")));
    EXPECT_EQ(Utf8(JoinItemTexts(data.Texts)), " cat : chat: m ; dog² ");
    EXPECT_EQ(ParseForChecking("{ /EXTYPE=5 {{{").Type, TExerciseType::ScrambledSentence);
    EXPECT_EQ(ParseForChecking(" \r\n").Type, TExerciseType::None);
}

TEST(ExerciseData, RefusesMalformedTexts)
{
    const std::pair<std::string, const char*> cases[] = {
        {"x", "Daten sind ungültig"},
        {"{ /TYPE=1", "/EXTYPE erwartet"},
        {"{ /EXTYPE=15", "Ungültiger Typ 15"},
        {"{ /EXTYPE=two", "Ungültiger Typ two"},
        {"{ /EXTYPE=2", "['{'] expected"},
        {R"({ /EXTYPE=1 { "a")", "['}'] expected"},
        {R"({ /EXTYPE=1 { "a\)", "\" expected"},
        {"{ /EXTYPE=2 { { /ID= } }", "/ID=<Ident> expected"},
        {"{ /EXTYPE=2 { { /ID=a /MP3=b } }", "/FOTO or /WAV expected"},
        {"{ /EXTYPE=2 { { /ID=a { /ID=b } } }", "/FID=<ID> expected"},
        {ExerciseText(std::string(256, 'a')), "ShortString too long"},
        {ExerciseText("a") + std::string(65536, ' '), "Textbuffer overflow"},
        {ExerciseText("[[[[a]]]]"), "Zuviele Optionals in [[[[a]]]]"},
        {ExerciseText("a]"), "Kein Optionalteil offen in a]"},
        {ExerciseText("[a"), "Keine geschlossenen Opt-Klammern in [a"},
        {ExerciseText("^*a^"), "Keine Flags in Strict-Teilen erlaubt: \x04*a\x04"},
        {ExerciseText("^a"), "Strict-Teil nicht geschlossen in \x04"
                             "a"},
        {ExerciseText(Repeated("a,~", 256) + "a"), "Maximal 256 Worte in einer Antwort erlaubt"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_THAT([&text = text] { ParseForChecking(text); }, ThrowsMessage<EParserError>(StrEq(message)));
    EXPECT_NO_THROW(ParseForChecking(ExerciseText(Repeated("a,~", 256))));
}

// Course tables hold what the code page cannot as UTF-8 behind a byte order mark, and answers are checked in the code
// page.
TEST(ExerciseData, ReadsMarkedUtf8OnlyWhereTheCodePageHoldsIt)
{
    const std::string marked = std::string(Utf8Bom) + ExerciseText("die Straße|¿qué?");
    for (const bool checkingForm : {false, true}) {
        TMDataField reader(LANG_GERMAN);
        reader.SetTextFormat(checkingForm);
        const TExerciseData data = reader.Parse(marked);
        ASSERT_EQ(data.Sentences.Count(), 1);
        EXPECT_THAT(data.Sentences[0].Answers[0].Clusters,
                    ElementsAre(ElementsAre(Narrow("die Straße"), Narrow("¿qué?"))));
        EXPECT_EQ(data.Sentences[0].CheckingAnswers.size(), checkingForm ? 1u : 0u);
    }

    const std::pair<std::string, const char*> cases[] = {
        {ExerciseText("こんにちは"), "Exercise data holds \"こ\" (U+3053), which code page 1252 lacks"},
        {ExerciseText("ok|สวัสดี"), "Exercise data holds \"ส\" (U+0E2A), which code page 1252 lacks"},
        {ExerciseText("łódź"), "Exercise data holds \"ł\" (U+0142), which code page 1252 lacks"},
        {ExerciseText("ok 😀"), "Exercise data holds \"😀\" (U+1F600), which code page 1252 lacks"},
        {"{ /EXTYPE=2 { \xE9 }", "Exercise data marked as UTF-8 is not UTF-8"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_THAT([&text = text] { TMDataField(LANG_THAI).Parse(std::string(Utf8Bom) + text); },
                    ThrowsMessage<EParserError>(StrEq(message)));
    }
}

TEST(ExerciseData, CountsTheWordsOfAnAnswerAndSharesThem)
{
    const TExerciseData data =
        ParseForChecking(ExerciseText("the\u00A0cat²|the [big [old]] black cat| ~ ~sat[,] [down]."));
    const TSentence& sentence = data.Sentences[0];
    EXPECT_THAT(sentence.CheckingAnswers[0]->Root().Counts, FieldsAre(3, 7));
    EXPECT_EQ(sentence.Dictionary.at("cat").UseCount, 2);
    EXPECT_THAT(sentence.Answers[0].Clusters, ElementsAre(SizeIs(2), SizeIs(0), SizeIs(1)));
}

TEST(ExerciseData, RemembersTheLongestAndTheWidestAnswer)
{
    TMDataField reader(LANG_FRENCH, [](std::string_view a, std::string_view b) {
        return std::ranges::count(a, 'm') > std::ranges::count(b, 'm');
    });
    reader.SetTextFormat(true);
    const TExerciseData data = reader.Parse(ExerciseText("m&il lit|maman~ici?|[même] *moi!"));
    EXPECT_EQ(data.Sentences[0].LongestAnswer, "il lit même moi !");
    EXPECT_EQ(data.Sentences[0].WidestAnswer, "maman même moi !");
    // As the wording spaces them.
    EXPECT_EQ(reader.Parse(ExerciseText("the (big) dog~and/or \"cat\"")).Sentences[0].LongestAnswer,
              "the (big) dog and/or \"cat\"");
}

TEST(AnswerText, IsSpacedAndKeyed)
{
    EXPECT_EQ(CollapseBlanks("  a \t b\t c  "), "a b\tc");
    EXPECT_EQ(NormalizeAnswerText("1 , 5 or 2 , 5  ?", LANG_GERMAN), "1,5 or 2, 5?");
    EXPECT_EQ(NormalizeAnswerText("oui : non  ? si!", LANG_FRENCH), "oui : non ? si !");
    EXPECT_EQ(NarrowTypedText(u"€ж😀"), "\x80\x81\x81\x81");
    EXPECT_EQ(FormatSentenceKey(0), "#01");

    const std::pair<const char*, const char*> sounds[] = {
        {"PFISTER", "P1236"}, {"JACKSONS", "J252"}, {"TOTATT", "T33"}, {"'ÉÇÑß", "E252"}, {"12", "@"}};
    for (const auto& [word, key] : sounds)
        EXPECT_EQ(SoundexCode(Narrow(word)), key);
}

} // namespace
