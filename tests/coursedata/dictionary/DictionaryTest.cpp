#include "coursedata/dictionary/DictIF2.h"

#include "StartedDictionary.h"
#include "base/program/UserIDs.h"
#include "coursedata/dictionary/DictionaryScanner.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Streams.h"
#include "platform/core/Zip.h"
#include "support/smallcourse/SmallCourse.h"

#include <QDir>

using testing::ElementsAre;

namespace {

TTableWriter Words(const char* media = "")
{
    return TTableWriter("_DCT", {Column::Integer("ID").Key(), Column::SmallInt("LANGUAGE"), Column::String("WORD"),
                                 Column::String("TRANSCRIPTION"), Column::String("MEDIA_M"), Column::Blob("SENTENCE"),
                                 Column::Blob("PRIMARYTRANSLATION_FRENCH")})
        .Row({1, LANG_ENGLISH, "read¹", "R IY D | R EH D", media, "I read.", "lire"})
        .Row({2, LANG_ENGLISH, "house", "HH AW S", "", "", "maison"})
        .Row({3, LANG_ENGLISH, "Zebra"})
        .Row({4, LANG_ENGLISH, "чай"});
}

class Dictionary : public TStartedDictionary
{
protected:
    void Use(const TTableWriter& table) { course.Patch(TContainerWriter().Add(table)); }

    TSmallCourse course{{Words()}};
};

} // namespace

TEST_F(Dictionary, ReadsAlikeFromTheTableAndFromItsCopy)
{
    for (const bool ownWords : {false, true}) {
        TDictionaryInterface& words = Start(ownWords);
        QStringList order;
        for (const TDictionaryInfo& entry : words.BrowseList().Entries())
            order << entry.Word;
        EXPECT_THAT(order, ElementsAre("house", "read¹", "Zebra", "чай"));

        QString word = "House,";
        EXPECT_EQ(words.ReadEntry(word).value().Translations.Primary, "maison");
        EXPECT_EQ(word, "house");
        EXPECT_EQ(words.GetSentence(1), "I read.");
        EXPECT_EQ(words.GetPhoneTranscription("read¹", true), "R IY D");
        EXPECT_EQ(words.GetPhoneTranscription("read¹†", true), "R EH D");
        EXPECT_EQ(words.GetPhoneTranscription("Zebra", true), "sil");
        EXPECT_EQ(words.GetWord(99), "?");
    }
}

TEST_F(Dictionary, TheOldestLayoutCountsItsIDsAndCombinesTranslations)
{
    Use(TTableWriter("_DCT", {Column::String("WORD").Key(), Column::Blob("TRANSLATION_FRENCH")})
            .Row({"a"})
            .Row({"b", "[un], deux\r\n<Oui.>\r\n<Non.>"}));
    for (const bool ownWords : {false, true}) {
        EXPECT_EQ(Start(ownWords).GetTranslations(700001), (TTranslations{"un", "deux", "Oui.\r\nNon."}));
        EXPECT_EQ(dictionary->UpdateTranslationFlags(700000), difNoTranslation);
    }
    EXPECT_EQ(FormatTranslationText({"un", "deux", "Oui."}, "x", {}, LANG_JAPANESE), "[un], deux、x\r\n<Oui.>");
}

TEST_F(Dictionary, ReportsDuplicatesAndMissingAudio)
{
    // A row refused for its ID leaves its word to a later row.
    Use(Words().Row({5, LANG_ENGLISH, "house"}).Row({2, LANG_ENGLISH, "mouse"}).Row({6, LANG_ENGLISH, "mouse"}));
    course.Boxes.Texts.clear();
    EXPECT_EQ(Start(false).BrowseList().Count(), 5);
    EXPECT_THAT(course.Boxes.Texts, ElementsAre("Duplicate entry mouse (2)!", "Duplicate entry house (5)!"));
    EXPECT_EQ(dictionary->FindWord("mouse")->ID, 6);
    EXPECT_EQ(dictionary->GetWord(2), "house");
    Use(Words("Dict:0,500"));
    EXPECT_EQ(FailureOf([&] { Start(false); }), "Dictionary audio does not exist!");
}

TEST_F(Dictionary, TheLearnersWordsSurviveARestartAndADamagedFile)
{
    const int id = Start().GenRunTimeWordID();
    EXPECT_EQ(id, 900000);
    dictionary->AddEntry(id, {}, 0, "слово");
    dictionary->SetTranslations(id, {}, {"mot", "terme"});
    dictionary->DeleteEntry(2);
    EXPECT_THROW(dictionary->UpdateEntry(id, {}, 0, "Zebra"), EListError);
    EXPECT_EQ(Start().GetTranslations(dictionary->FindWord("слово")->ID), (TTranslations{"mot", "terme"}));

    dictionary->DeleteEntry(3);
    dictionary->Close();
    std::string damaged = ReadFileBytes(folder.Path("words/Data.cds"));
    damaged.back() ^= 1;
    folder.Write("words/Data.cds", damaged);
    EXPECT_EQ(Start().GetWord(id), "слово");
    EXPECT_EQ(ReadFileBytes(folder.Path("words/Data.cds.unread")), damaged);

    TMemoryStream stream(damaged);
    EXPECT_THROW(dictionary->LoadFromFile(stream), EDataSetError);
    EXPECT_EQ(dictionary->GenRunTimeWordID(), id + 1);
}

// The learner's card that has texts but no word yet.
TEST_F(Dictionary, AnEntryWithoutAWordIsFoundByItsIDOnly)
{
    ResetUserIDs();
    Start();
    for (const int id : {800001, 800002}) {
        dictionary->AddEntry(id, {}, 0, {});
        dictionary->SetTranslations(id, QString::number(id), {"thé"});
    }
    // A row before them goes: they must still find their own.
    dictionary->DeleteEntry(1);
    EXPECT_EQ(dictionary->GetSentence(800001), "800001");
    EXPECT_EQ(dictionary->BrowseList().Count(), 3);
    EXPECT_FALSE(dictionary->FindWord({}));

    course.Boxes.Texts.clear();
    Start();
    EXPECT_THAT(course.Boxes.Texts, testing::IsEmpty());
    EXPECT_EQ(dictionary->BrowseList().Count(), 3);
    EXPECT_EQ(dictionary->GetTranslations(800002)->Primary, "thé");
    EXPECT_EQ(dictionary->GetSentence(800002), "800002");
    // Their IDs stay theirs, so that no new card of the plan shows their texts.
    EXPECT_EQ(NewUserID(), 800003);

    TSortedIDList ids;
    ids.Add(800001);
    ids.Add(2);
    EXPECT_EQ(TDataSet::FromBytes(dictionary->ExportEntries(ids)).RowCount(), 1);
    dictionary->DeleteEntry(800001);
    EXPECT_FALSE(Start().GetTranslations(800001));
}

TEST(DictionaryOfACourseWithoutOne, StartsEmptyAndKeepsTheLearnersWords)
{
    const TSmallCourse course;
    const TTempFolder folder;
    std::unique_ptr<TDictionaryInterface> dictionary;
    // As at the start of a run. An earlier one ends first.
    const auto start = [&](bool onlyIfPresent) -> TDictionaryInterface& {
        if (dictionary)
            dictionary->Close();
        dictionary.reset();
        dictionary = std::make_unique<TDictionaryInterface>();
        dictionary->DictionaryFolder = folder.Path("words");
        dictionary->UseClientData();
        dictionary->Open(onlyIfPresent);
        dictionary->BuildIndex();
        return *dictionary;
    };
    EXPECT_THROW(start(false), ETableError);
    dictionary.reset();

    EXPECT_EQ(start(true).BrowseList().Count(), 0);
    start(true);
    EXPECT_FALSE(FileExists(folder.Path("words/Data.cds")));
    const int id = dictionary->GenRunTimeWordID();
    dictionary->AddEntry(id, {}, 1, "tea");
    dictionary->SetTranslations(id, "Tea, please.", {"thé"});

    start(true);
    EXPECT_EQ(dictionary->GetGender(id), 1);
    EXPECT_EQ(dictionary->GetTranslations(id)->Primary, "thé");
    EXPECT_EQ(dictionary->GetSentence(id), "Tea, please.");
}

TEST_F(Dictionary, AnArchiveAddsStarredWordsAndWritesNothingOutside)
{
    TSortedIDList ids;
    ids.Add(2);
    TZipArchive archive;
    archive.Put("a.cds", Start().ExportEntries(ids));
    archive.Put("b.cds", dictionary->ExportEntries(ids));
    archive.Put("../x.mp3", "sound");
    dictionary->ImportArchive(ids, folder.Write("words.zip", archive.Write()));

    EXPECT_EQ(ids.GetCommaText(), "2,900000,900001");
    EXPECT_EQ(dictionary->FindWord("house**")->Transcription, "HH AW S");
    EXPECT_THAT(folder.Names(), ElementsAre("words", "words.zip"));
    EXPECT_TRUE(folder.Names("words").contains("x.mp3"));
}

namespace {

using TWordSounds = std::vector<std::pair<QString, QString>>;

// Each word of a list names its sound.
std::string SoundingList(const TWordSounds& words)
{
    TDataSet list({{"ID", TDataSet::ColumnType::Integer},
                   {"WORD", TDataSet::ColumnType::Text},
                   {"MEDIA_M", TDataSet::ColumnType::Text}});
    for (const auto& [word, media] : words) {
        const int row = list.AppendRow();
        list.Set(row, "ID", row + 1);
        list.Set(row, "WORD", word);
        list.Set(row, "MEDIA_M", media);
    }
    return list.ToBytes();
}

} // namespace

TEST_F(Dictionary, AnArchiveGivesNoWordTheSoundOfAnother)
{
    Start();
    const auto importList = [&](const TWordSounds& words, const std::vector<std::pair<QString, std::string>>& sounds) {
        TZipArchive archive;
        archive.Put("list.cds", SoundingList(words));
        for (const auto& [name, bytes] : sounds)
            archive.Put(name, bytes);
        TSortedIDList ids;
        dictionary->ImportArchive(ids, folder.Write("words.zip", archive.Write()));
    };
    // What the word plays: the file of its reference's name.
    const auto sound = [&](const QString& word) {
        const QString reference = dictionary->GetMediaFileName(dictionary->FindWord(word)->ID);
        const QString path = folder.Path("words/" + reference.section(u':', 0, 0) + ".mp3");
        return FileExists(path) ? ReadFileBytes(path) : "none";
    };
    folder.Write("words/lone.mp3", "left over");
    importList({{"apple", "w001"}, {"pear", "pear"}}, {{"w001.mp3", "APPLE"}, {"pear.mp3", "PEAR"}});
    // Another word under the same name, and a name that an aside must not take.
    importList({{"house", "w001:100,200"}, {"tree", "w001_2"}, {"kiwi", "lone"}},
               {{"sounds/w001.mp3", "HOUSE"}, {"w001_2.mp3", "TREE"}, {"pear.mp3", "PEAR"}, {"lone.mp3", "KIWI"}});
    // The name in other case for yet another word, and the same word recorded anew.
    importList({{"cat", "W001"}, {"pear", "pear"}}, {{"W001.MP3", "CAT"}, {"pear.mp3", "PEAR2"}});

    const TWordSounds heard{{"apple", "APPLE"}, {"house*", "HOUSE"}, {"tree", "TREE"},  {"kiwi", "KIWI"},
                            {"cat", "CAT"},     {"pear", "PEAR2"},   {"pear*", "PEAR2"}};
    for (const auto& [word, bytes] : heard)
        EXPECT_EQ(sound(word), bytes.toStdString()) << word.toStdString();
    EXPECT_EQ(dictionary->GetMediaFileName(dictionary->FindWord("house*")->ID), "w001_3:100,200");
    EXPECT_THAT(folder.Names("words"), testing::UnorderedElementsAre("Data.cds", "lone.mp3", "pear.mp3", "w001.mp3",
                                                                     "w001_2.mp3", "w001_3.mp3", "W001_4.mp3"));
}

TEST_F(Dictionary, AMergedWordKeepsNoArticleAndItsGrammarFlagsOnlyBesideALanguage)
{
    for (const bool withLanguage : {true, false}) {
        std::vector<Column> columns{Column::Integer("ID").Key(), Column::String("WORD"), Column::SmallInt("ARTICLE"),
                                    Column::SmallInt("GENDER")};
        std::vector<TCell> house{1, "house", 2, 4};
        if (withLanguage) {
            columns.push_back(Column::SmallInt("LANGUAGE"));
            house.push_back(LANG_ENGLISH);
        }
        Use(TTableWriter("_DCT", columns).Row(house));
        if (dictionary)
            dictionary->Close();
        QDir(folder.Path("words")).removeRecursively();

        TSortedIDList ids;
        ids.Add(1);
        const QString list = folder.Write("list.cds", Start().ExportEntries(ids));
        dictionary->ImportArchive(ids, list);
        const TDictionaryInfo* merged = dictionary->FindWord("house*");
        ASSERT_TRUE(merged);
        EXPECT_EQ(merged->Article, 0);
        EXPECT_EQ(merged->Gender, withLanguage ? 4 : 0);
        EXPECT_EQ(dictionary->GetArticle(1), 2);
    }
}

TEST_F(Dictionary, AWordListBringsTranslationsForWhichTheCourseHasNoColumn)
{
    const TTranslations translations{"maison", "foyer", "Chez soi."};
    TSortedIDList ids;
    ids.Add(2);
    Start().SetTranslations(2, {}, translations);
    const QString list = folder.Write("list.cds", dictionary->ExportEntries(ids));
    dictionary->Close();
    QDir(folder.Path("words")).removeRecursively();

    Start().ImportArchive(ids, list);
    EXPECT_EQ(dictionary->GetTranslations(900000), translations);
}

// Entries with a language hold three translation columns, the others one combined text.
TEST_F(Dictionary, AMergeTakesOnlyTheTranslationColumnsOfItsLayout)
{
    const TTableWriter combined =
        TTableWriter("_DCT", {Column::Integer("ID").Key(), Column::String("WORD"), Column::Blob("TRANSLATION_FRENCH")})
            .Row({2, "house", "maison"});
    const auto startWith = [&](const TTableWriter& table) -> TDictionaryInterface& {
        Use(table);
        if (dictionary)
            dictionary->Close();
        QDir(folder.Path("words")).removeRecursively();
        return Start();
    };
    for (const bool toCombined : {true, false}) {
        TSortedIDList ids;
        ids.Add(2);
        startWith(toCombined ? Words() : combined).SetTranslations(2, {}, {"maison", "foyer", "Chez soi."});
        const QString list = folder.Write("list.cds", dictionary->ExportEntries(ids));

        startWith(toCombined ? combined : Words()).ImportArchive(ids, list);
        ASSERT_TRUE(dictionary->FindWord("house*"));
        const TDataSet columns = TDataSet::FromBytes(dictionary->ExportEntries(ids));
        EXPECT_FALSE(columns.Has(toCombined ? "PRIMARYTRANSLATION_FRENCH" : "TRANSLATION_FRENCH")) << toCombined;
    }
}

TEST_F(Dictionary, ATabFileExtendsEntriesOrChangesNothing)
{
    TSortedIDList ids;
    Start().ImportTabFile(
        ids, folder.Write("a.txt", "house\tfoyer\tAt home. ~ Chez soi.\n\nhouse\tlogis\ncat\tchat\ncat\tminou\n"));
    EXPECT_EQ(ids.GetCommaText(), "2,900000");
    // The blank line parts the two lines of "house": the second extends the entry on a line of its own.
    EXPECT_EQ(dictionary->GetTranslations(2)->Primary, "maison\r\nfoyer\r\nlogis\r\n<Chez soi.>");
    EXPECT_EQ(dictionary->GetSentence(2), "At home.");
    EXPECT_EQ(dictionary->GetTranslations(900000)->Primary, "chat; minou");

    EXPECT_EQ(FailureOf([&] { dictionary->ImportTabFile(ids, folder.Write("b.txt", "dog\tchien\na\tb\tc")); }),
              "Failed to parse \"a\tb\tc\"");
    EXPECT_FALSE(dictionary->FindWord("dog"));
}

TEST_F(Dictionary, MarkersAndWordsReplaceEachOther)
{
    Start(false);
    QString text = "a] [#1] (house) [#2]";
    TWordIDs words;
    EXPECT_TRUE(ReplaceWordIDs(text, &words));
    EXPECT_EQ(text, "a] read (house) house");
    EXPECT_EQ(InsertWordIDs(text, words), "a] [#1] (house) [#2]");
    text = "x² [#y] [#2]";
    EXPECT_FALSE(ReplaceWordIDs(text));
    EXPECT_EQ(text, "x [#y] [#2]");
}

TEST(Scanner, CutsMarkupOutOfWords)
{
    using enum TExerciseType;
    const struct
    {
        TExerciseType type;
        const char* text;
        const char* words;
    } cases[] = {{None, "ho[x]use, \\W(12)a \\o12b ~xc --", "a|b|c|house"},
                 {DragDrop, "un{do|make} {[1]no}", "do|undo"},
                 {Answer, "{#1 no} yes", "yes"},
                 {FillGap, "{#1 one;note}", "1|one"},
                 {None, "New\u00A0\r\nYork [open", "New York"}};
    for (const auto& [type, text, words] : cases) {
        TScanWordList list;
        list.AddText(1, type, true, text, {}, true);
        QStringList found;
        for (const auto& [word, info] : list)
            found << word;
        EXPECT_EQ(found.join('|'), words);
    }
}

TEST_F(Dictionary, TheScannerMapsEachWordOnce)
{
    Start(false);
    TScanner scanner;
    scanner.ScanItems({{1, {1, TExerciseType::FillGap, {}, "House ((Zebra))", R"(x "house" "a: Zebra")"}},
                       {2, {2, TExerciseType::FillGap, ExerciseOption::NoDictionary, "Zebra"}}});
    scanner.EndScan();
    scanner.MapWords();
    scanner.MapWords();
    EXPECT_THAT(scanner.UniqueWords, ElementsAre(testing::Key(2)));
    EXPECT_EQ(dictionary->FindBrowseRecord(2)->Occurrences, 2);
}
