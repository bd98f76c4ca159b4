// Words as texts hold them: spellings the index must still find, orders of words, and the scanner's cuts.
#include "coursedata/dictionary/DictIF2.h"

#include "StartedDictionary.h"
#include "base/BFMisc.h"
#include "base/program/MessageLog.h"
#include "coursedata/dictionary/DictionaryScanner.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Streams.h"
#include "support/smallcourse/SmallCourse.h"

using testing::ElementsAre;

namespace {

TTableWriter Headwords()
{
    TTableWriter table("_DCT", {Column::Integer("ID").Key(), Column::SmallInt("LANGUAGE"), Column::String("WORD"),
                                Column::String("TRANSCRIPTION"), Column::String("MEDIA_M")});
    int id = 1;
    for (const char* word : {"Hund", "hund", "house", "CD", "Hunde", "rock'n'roll", "der", "Anna", "Tomate"})
        table.Row({id++, LANG_ENGLISH, word, word == std::string_view("Tomate") ? "t o m a: t @ | t o m a t e" : "x"});
    // The same word for another language is a second entry, which a lookup in the course language passes by.
    table.Row({20, LANG_GERMAN, "house", "y"});
    table.Row({21, LANG_GERMAN, "Haus", "y"});
    table.Row({22, LANG_ENGLISH, "mute", "", "word.mp3"});
    return table;
}

class WordLookup : public TStartedDictionary
{
protected:
    TSmallCourse course{{Headwords()}};
};

QStringList ScannedWords(const QString& text, TExerciseType type = TExerciseType::None)
{
    TScanWordList list;
    list.AddText(1, type, true, text, {}, true);
    QStringList words;
    for (const auto& [word, info] : list)
        words << word;
    return words;
}

} // namespace

TEST_F(WordLookup, FindsOnlyTheExactWordOfTheCourseLanguage)
{
    Start(false);
    EXPECT_EQ(dictionary->FindWord("Hund")->ID, 1);
    EXPECT_EQ(dictionary->FindWord("hund")->ID, 2);
    EXPECT_EQ(dictionary->FindWord("house")->ID, 3);
    for (const char* absent : {"Hunde.", "der Hund", "Hund.", "Haus", "HOUSE"})
        EXPECT_FALSE(dictionary->FindWord(absent)) << absent;
    EXPECT_EQ(dictionary->FindBrowseRecord(20)->Language, LANG_GERMAN);
}

TEST_F(WordLookup, ReadsAWordAsATextSpellsIt)
{
    Start(false);
    const struct
    {
        const char* asWritten;
        const char* found; // empty for none
    } cases[] = {{"Hund.", "Hund"},   {"'Hund.", "Hund"},  {"'Hund'", "Hund"}, {"House", "house"},
                 {"Cd", "CD"},        {"Hunde-", "Hunde"}, {"-Hund", "Hund"},  {"Hund.,-", "Hund"},
                 {"...Hund", "Hund"}, {"Hund†", "Hund"},   {"Der", "der"},     {"rock'n'roll", "rock'n'roll"},
                 {"der Hund", ""},    {"Hunds", ""},       {"!!!", ""},        {"", ""},
                 {"Anna.", "Anna"},   {"Hund\u00A0", ""}};
    for (const auto& [asWritten, found] : cases) {
        QString word = asWritten;
        const auto entry = dictionary->ReadEntry(word);
        EXPECT_EQ(entry.has_value(), *found != 0) << asWritten;
        if (entry) {
            EXPECT_EQ(word, found) << asWritten;
            EXPECT_EQ(dictionary->GetWord(entry->ID), found);
        }
    }
}

TEST_F(WordLookup, GivesPhonesOrSilenceAndSaysWhy)
{
    Start(false);
    for (const char* silent : {"</s>", "<s>", "", "!!!"})
        EXPECT_EQ(dictionary->GetPhoneTranscription(silent, false), "sil") << silent;
    EXPECT_EQ(dictionary->GetPhoneTranscription("Tomate", false), "t o m a: t @");
    EXPECT_EQ(dictionary->GetPhoneTranscription("Tomate\u2020", false), "t o m a t e");
    EXPECT_EQ(dictionary->GetPhoneTranscription("Tomate\u2021", false), "t o m a: t @");
    EXPECT_EQ(dictionary->GetPhoneTranscription("Tomate\u00A0", false), "t o m a: t @");
    EXPECT_TRUE(course.Boxes.Texts.isEmpty());

    // A course read from a container file only logs what it lacks.
    EXPECT_EQ(dictionary->GetPhoneTranscription("mute", false), "sil");
    EXPECT_EQ(dictionary->GetPhoneTranscription("xyz", false), "sil");
    EXPECT_TRUE(course.Boxes.Texts.isEmpty());
}

TEST_F(WordLookup, AnAuthorIsAskedAtEveryFifthMissingTranscriptionWhetherToGoOn)
{
    Start(false);
    // An author's course is read from a folder or from memory, not from a container file.
    TMemoryStream items(TContainerWriter().Add(Headwords()).Bytes());
    course.Close();
    course.Open(items);
    QStringList log;
    SetLogSink([&](const QString& line, std::int64_t, LogKind) { log << line; });
    const QString missing = "Entry missing for \"xyz\" - cannot determine transcription!";
    const QString empty = "Transcription empty for \"mute\"!";

    course.Boxes.Answers = {MessageButton::Ok, MessageButton::Ok, MessageButton::Ok,
                            MessageButton::Ok, MessageButton::Ok, MessageButton::No};
    for (const char* word : {"xyz", "xyz", "xyz", "xyz", "mute"})
        EXPECT_EQ(dictionary->GetPhoneTranscription(word, false), "sil") << word;
    EXPECT_EQ(course.Boxes.Texts, (QStringList{missing, missing, missing, missing, empty, "Skip further warnings?"}));
    EXPECT_EQ(dictionary->GetPhoneTranscription("xyz", true), "sil");
    EXPECT_EQ(log, QStringList{missing});

    // After No, the next five ask again; after Yes, the warnings only reach the log.
    course.Boxes.Texts.clear();
    course.Boxes.Answers = {MessageButton::Ok, MessageButton::Ok, MessageButton::Ok,
                            MessageButton::Ok, MessageButton::Ok, MessageButton::Yes};
    for (int i = 0; i < 6; ++i)
        dictionary->GetPhoneTranscription("xyz", false);
    EXPECT_EQ(course.Boxes.Texts.size(), 6);
    EXPECT_EQ(course.Boxes.Texts.last(), "Skip further warnings?");
    EXPECT_EQ(log, (QStringList{missing, missing}));
    SetLogSink({});
}

TEST_F(WordLookup, NumbersTheLearnersWordsAboveTheCoursesAndAboveTheHighestSeen)
{
    // A course whose words all lie below the learner's range, one that reaches into it, and one at the very top.
    const struct
    {
        int highest;
        int next;
    } cases[] = {{899999, 900000}, {900000, 900001}, {900010, 900011}, {-1, 900000}};
    for (const auto& [highest, next] : cases) {
        course.Patch(TContainerWriter().Add(Headwords().Row({highest, LANG_ENGLISH, "top"})));
        if (dictionary)
            dictionary->Close();
        dictionary.reset();
        QDir(folder.Path("words")).removeRecursively();
        EXPECT_EQ(Start(true).GenRunTimeWordID(), next) << highest;
    }
    EXPECT_EQ(FailureOf([&] { Start(false).GenRunTimeWordID(); }),
              "GenRunTimeWordID only supported with client datasets!");
}

TEST_F(WordLookup, AWordKeepsItsLettersAndGendersWhereTheCourseHasNoColumnForThem)
{
    Start(true);
    const int id = dictionary->GenRunTimeWordID();
    dictionary->AddEntry(id, {}, 2, "Łódź");
    EXPECT_EQ(dictionary->FindWord("Łódź")->ID, id);
    EXPECT_EQ(dictionary->GetGender(id), 2);
    Start(true);
    EXPECT_EQ(dictionary->GetWord(id), "Łódź");
    EXPECT_FALSE(dictionary->HasAudio(id));

    // Renaming keeps what the entry has besides its word.
    dictionary->UpdateEntry(22, {}, 4, "muted");
    EXPECT_TRUE(dictionary->HasAudio(22));
    EXPECT_FALSE(dictionary->FindWord("mute"));
    EXPECT_EQ(dictionary->FindWord("muted")->ID, 22);
    dictionary->UpdateEntry(12345, {}, 0, "nobody");
    EXPECT_FALSE(dictionary->FindWord("nobody"));
    dictionary->DeleteEntry(22);
    EXPECT_EQ(dictionary->GetWord(22), "?");
    EXPECT_FALSE(dictionary->GetTranslations(22));
    EXPECT_FALSE(dictionary->GetMediaFiles(22));
    EXPECT_EQ(dictionary->GetTranscription(22), "");
}

TEST_F(WordLookup, KeepsOneBackupOfTheVersionBeforeTheLastSave)
{
    Start(true);
    const std::string first = ReadFileBytes(folder.Path("words/Data.cds"));
    dictionary->AddEntry(dictionary->GenRunTimeWordID(), {}, 0, "one");
    dictionary->Save();
    const std::string second = ReadFileBytes(folder.Path("words/Data.cds"));
    dictionary->AddEntry(dictionary->GenRunTimeWordID(), {}, 0, "two");
    dictionary->Save();
    EXPECT_EQ(ReadFileBytes(folder.Path("words/Data.~cds")), second);
    EXPECT_NE(first, second);
    EXPECT_THAT(folder.Names("words"), ElementsAre("Data.cds", "Data.~cds"));
}

TEST_F(WordLookup, OrdersWordsByTheInvariantCollation)
{
    TTableWriter table("_DCT", {Column::Integer("ID").Key(), Column::SmallInt("LANGUAGE"), Column::String("WORD")});
    int id = 1;
    for (const char* word :
         {"Zebra", "Äpfel", "apfel", "Apfel", "Straße", "Strasse", "Strauß", "Bär", "Bar", "ähnlich", "co-op", "coop"})
        table.Row({id++, LANG_ENGLISH, word});
    course.Patch(TContainerWriter().Add(table));
    const auto order = [&] {
        QStringList words;
        for (const TDictionaryInfo& entry : dictionary->BrowseList().Entries())
            words << entry.Word;
        return words;
    };
    Start(false);
    EXPECT_THAT(order(), ElementsAre("ähnlich", "apfel", "Apfel", "Äpfel", "Bar", "Bär", "co-op", "coop", "Strasse",
                                     "Straße", "Strauß", "Zebra"));

    // A word that the learner adds takes the place that it has after a restart.
    Start(true);
    for (const char* word : {"Maße", "Masse", "äpfel", "a\u0308pfel", "Zebras", "0"})
        dictionary->AddEntry(dictionary->GenRunTimeWordID(), {}, 0, word);
    const QStringList added = order();
    Start(true);
    EXPECT_EQ(added, order());
}

TEST_F(WordLookup, TranslationTextsComeApartAsTheyWereJoined)
{
    EXPECT_EQ(FormatTranslationText({"Hund", "Köter"}), "[Hund], Köter");
    EXPECT_EQ(FormatTranslationText({"Hund"}), "Hund");
    EXPECT_EQ(FormatTranslationText({"", "Köter"}), "Köter");
    EXPECT_EQ(FormatTranslationText({"Hund", "Köter", "The dog barks.\r\nA dog.\r\n"}),
              "[Hund], Köter\r\n<The dog barks.>\r\n<A dog.>");
    EXPECT_EQ(FormatTranslationText({"", "", "A dog."}), "\r\n<A dog.>");
    EXPECT_EQ(FormatTranslationText({"Hund"}, "x", "y"), "Hund, x, y");
    EXPECT_EQ(FormatTranslationText({"Hund"}, "x", "y", LANG_JAPANESE), "Hund、x、y");
    EXPECT_EQ(ParseTranslationText("[dog], hound\r\n<The dog barks.>\r\n<A dog.>"),
              (TTranslations{"dog", "hound", "The dog barks.\r\nA dog."}));
    EXPECT_EQ(ParseTranslationText("Hund"), (TTranslations{"", "Hund", ""}));
    EXPECT_EQ(ParseTranslationText("[a][b], c"), (TTranslations{"a\r\nb", "c", ""}));
    EXPECT_EQ(ParseTranslationText("[ a ][b ], c\r\n< s1 >\r\n<s2 >"), (TTranslations{"a\r\nb", "c", "s1\r\ns2"}));
    EXPECT_EQ(ParseTranslationText("[dog] <open"), (TTranslations{"dog", "<open", ""}));
    EXPECT_EQ(ParseTranslationText("[open, <"), (TTranslations{"", "[open, <", ""}));
    EXPECT_EQ(FormatEntryText("犬", "いぬ", "dog", false, LANG_JAPANESE), "犬、いぬ、dog");
    EXPECT_EQ(GrammarFlagsToText(5), "n m");
    EXPECT_EQ(GrammarFlagsToText(0), "");
}

TEST_F(WordLookup, MarkersThatAreNeverClosedEndTheReplacement)
{
    Start(false);
    for (const char* text : {"x ] [#1", "a ]b[#", "[#", "[#]", "[#1"}) {
        QString replaced = text;
        ReplaceWordIDs(replaced);
        EXPECT_EQ(replaced, text);
        EXPECT_NO_THROW(ExtractWordIDs("x ] [#1")) << text;
    }
    QString text = "Der [#1] bellt² [#99]";
    TWordIDs words;
    EXPECT_TRUE(ReplaceWordIDs(text, &words));
    EXPECT_EQ(text, "Der Hund bellt ?");
    EXPECT_EQ(InsertWordIDs("Der Hund (der Hund) Hund-Futter Hund. (Hund", {{"Hund", 1}}),
              "Der [#1] (der Hund) Hund-Futter [#1]. (Hund");
    EXPECT_THAT(ExtractWordIDs("[#1] x [#2]"), ElementsAre(1, 2));
    EXPECT_THROW(ExtractWordIDs("[#a]"), EConvertError);
}

TEST(WordList, CleansCountsAndExcludesWords)
{
    TScanWordList list;
    list.Exclusions = {"der"};
    EXPECT_TRUE(list.AddWord("Hund,", 5, false, false));
    EXPECT_FALSE(list.AddWord("Hund", 7, true, false));
    EXPECT_FALSE(list.AddWord("Hund", 7, false, false));
    EXPECT_TRUE(list.AddWord("Hund,,", 5, false, false));
    for (const char* kept : {"Hund.", "Hund-", "Hund'", "hund", "der", "Der", "Tomate\u2020", "Tomate\u2021"})
        EXPECT_TRUE(list.AddWord(kept, 1, false, false)) << kept;
    EXPECT_FALSE(list.AddWord(" Hund\u00A0", 1, false, false));
    for (const char* punctuation : {"-", "...", ",", "€"})
        EXPECT_FALSE(list.AddWord(punctuation, 1, false, false)) << punctuation;
    EXPECT_TRUE(list.AddWord("...", 1, false, false, true));

    const TScanWordInfo& hund = list.at("Hund");
    EXPECT_EQ(hund.Occurrences, 4);
    EXPECT_EQ(hund.ItemIDs.GetCommaText(), "1,5,7");
    EXPECT_TRUE(hund.Mark1);
    EXPECT_TRUE(list.contains("Hund,"));
    EXPECT_TRUE(list.at("der").Excluded);
    EXPECT_FALSE(list.at("Der").Excluded);
    EXPECT_EQ(list.at("Tomate\u2020").DaggerKinds, 1u << 2);
    EXPECT_EQ(list.at("Tomate\u2021").DaggerKinds, 1u << 1);
}

TEST(Scanner, CutsSentencesIntoWords)
{
    using enum TExerciseType;
    const struct
    {
        const char* text;
        TExerciseType type;
        const char* words;
    } cases[] = {
        {"\"Hallo\", sagte Anna. Der 3. Mai-Termin kostet 12,50 € – ein Sonder-Angebot!", None,
         "12,50|3.|Anna.|Der|ein|Hallo|kostet|Mai-Termin|sagte|Sonder-Angebot"},
        {"geht's geht’s „Hallo“", None, "geht|geht's|Hallo|s"},
        {"20°C", None, "20C"},
        {"Hau[x]s \\#2dog", None, "dog|Haus"},
        {"Der {Hund|Köter} bellt", DragDrop, "bellt|Der|Hund"},
        {"{#1 Hund|Köter}", Answer, ""},
        {"{#1 Hund|Köter}", None, "1|Hund"},
    };
    for (const auto& [text, type, words] : cases)
        EXPECT_EQ(ScannedWords(text, type).join('|'), words) << text;
    for (const char* cut : {"Hund\\", "Hund~", "Hund{", "Hund \\W(", "Hund\u00A0\r", "Hund [abc"})
        EXPECT_EQ(ScannedWords(cut).join('|'), "Hund") << cut;
    // A group that is never closed still gives its first alternative.
    EXPECT_EQ(ScannedWords("Hund {a").join('|'), "a|Hund");
}

TEST_F(WordLookup, TheScannerMapsWordsAtTheStartAndEndOfASentence)
{
    Start(false);
    TScanner scanner;
    scanner.ScanItems({{1, {1, TExerciseType::FillGap, {}, "Der Hund. Anna, Hund", R"("Hund" "a:b" "" "house")"}}});
    scanner.EndScan();
    scanner.MapWords();
    EXPECT_EQ(scanner.Words.at("Der").Entry.ID, 7);
    EXPECT_EQ(scanner.Words.at("Hund.").Entry.ID, 1);
    EXPECT_EQ(scanner.Words.at("Anna").Entry.ID, 8);
    EXPECT_FALSE(scanner.Words.contains("house"));
    EXPECT_EQ(scanner.UniqueWords.at(1), &scanner.Words.at("Hund"));
    EXPECT_EQ(dictionary->FindBrowseRecord(1)->Occurrences, 2);
}
