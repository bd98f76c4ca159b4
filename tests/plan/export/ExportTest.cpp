#include "base/program/CourseSettings.h"
#include "base/program/RunOptions.h"
#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/UnitList.h"
#include "coursedata/settings/CourseProperties.h"
#include "media/mpeg/MP3.h"
#include "plan/export/AudioExport.h"
#include "plan/export/Mp3Writer.h"
#include "plan/export/PlanBackup.h"
#include "plan/export/WordImport.h"
#include "plan/export/WordLists.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Streams.h"
#include "platform/core/Zip.h"
#include "support/common/Folders.h"
#include "support/mpeg/MpegFiles.h"
#include "support/plan/PlanCourse.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>

#include <map>

using testing::ElementsAre;

namespace {

constexpr int Exercise = GrammarExercise + 1;

class Export : public testing::Test
{
protected:
    Export()
    {
        host.Plan = &plan;
        TPlanCourse::Build(plan, WordFolders() + Folder(1000, {}, Exercises(GrammarExercise, 4)));
    }

    int Score() const { return plan.FindNodeByID(Exercise)->Proxy.ContentResultSum; }
    void SetScore(int score) { plan.StoreContentResult(1000, Exercise, score); }

    static QStringList MemberNames(const std::string& archive)
    {
        QStringList names;
        const TZipArchive read = TZipArchive::Read(archive);
        for (const TZipArchive::Member& member : read.Members())
            names << member.Name;
        return names;
    }

    TPlanCourse course;
    TMemoryPlanHost host;
    TSagiPlan plan{host};
};

TEST_F(Export, RestoresTheScoresOfABackup)
{
    SetScore(70);
    const std::string archive = BuildBackupArchive(plan, &course.Dictionary);
    EXPECT_THAT(MemberNames(archive), ElementsAre(BackupPlanItem, BackupDictionaryItem));
    EXPECT_THAT(MemberNames(BuildBackupArchive(plan, nullptr)), ElementsAre(BackupPlanItem));

    plan.ResetResults(*plan.GetFirstPlanNode());
    ASSERT_EQ(Score(), 0);
    EXPECT_EQ(RestoreBackup(plan, &course.Dictionary, archive), RestoreResult::Restored);
    EXPECT_EQ(Score(), 70);
}

// A backup is deflated as far as zlib goes: it is as small as its own items written at the highest level.
TEST(Backup, DeflatesAtTheHighestLevel)
{
    TPlanCourse course;
    TMemoryPlanHost host;
    TSagiPlan plan{host};
    host.Plan = &plan;
    std::string folders;
    for (int id = 1000; id < 1400; ++id)
        folders += Folder(id, Format("Name=\"Unit %d\"", id * 7919 % 1000).toStdString());
    TPlanCourse::Build(plan, WordFolders() + folders);
    const std::string archive = BuildBackupArchive(plan, nullptr);
    const TZipArchive read = TZipArchive::Read(archive);
    TZipArchive highest;
    for (const TZipArchive::Member& member : read.Members())
        highest.Put(member.Name, member.Bytes);
    EXPECT_EQ(archive.size(), highest.Write(9).size());
    EXPECT_LT(highest.Write(9).size(), highest.Write(1).size());
}

// A name that the learner gave with a dot of its own still makes a backup that can be restored.
TEST(Backup, TakesNamesThatItsRestoreTakes)
{
    const std::pair<QString, QString> names[] = {{"SagiBackup.zip", "SagiBackup.zip"},
                                                 {"/home/a/Plan.ZIP", "/home/a/Plan.ZIP"},
                                                 {"Plan", "Plan.zip"},
                                                 {"Plan vom 30.12", "Plan vom 30.12.zip"},
                                                 {"/home/a.b/Plan.zip.txt", "/home/a.b/Plan.zip.txt.zip"}};
    for (const auto& [chosen, written] : names) {
        EXPECT_EQ(BackupArchivePath(chosen), written);
        EXPECT_TRUE(IsBackupArchiveName(written));
    }
    EXPECT_FALSE(IsBackupArchiveName("Plan vom 30.12"));
}

TEST_F(Export, RefusesABackupOfAnotherCourseAndChangesNothing)
{
    SetScore(70);
    TZipArchive archive = TZipArchive::Read(BuildBackupArchive(plan, &course.Dictionary));
    TUnitList document;
    document.LoadFromBytes(*archive.Find(BackupPlanItem));
    document.Params.WriteValue("Registry", "another course");
    archive.Put(BackupPlanItem, document.SaveToBytes());
    archive.Put(BackupDictionaryItem, "no dictionary");

    SetScore(20);
    EXPECT_THROW(RestoreBackup(plan, &course.Dictionary, archive.Write()), Exception);
    archive.Remove(BackupDictionaryItem);
    EXPECT_EQ(RestoreBackup(plan, &course.Dictionary, archive.Write()), RestoreResult::Refused);
    archive.Remove(BackupPlanItem);
    EXPECT_THROW(RestoreBackup(plan, &course.Dictionary, archive.Write()), EZipError);
    EXPECT_THROW(RestoreBackup(plan, &course.Dictionary, "not a zip"), EZipError);
    EXPECT_EQ(Score(), 20);
}

TEST_F(Export, WritesWordListsThatJsonReaders_Take)
{
    const std::vector<TWordListEntry> words = {
        {7, "say \"hi\"", "sagen\\\n", {{"I say hi.", "Ich sage hallo."}, {"Say it!", "Sag es!"}}},
        {9, "quiet", "still", {}}};
    const std::string text = BuildWordListJson("My words", "en", words);
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text;
    const QJsonArray list = json["list"].toArray();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(json["language"].toString(), "en");
    EXPECT_EQ(list[0]["word"].toString(), "say \"hi\"");
    EXPECT_EQ(list[0]["translation"].toString(), "sagen\\\n");
    EXPECT_EQ(list[0]["sentences"][1]["translation"].toString(), "Sag es!");
    EXPECT_TRUE(list[1]["sentences"].toArray().isEmpty());
    EXPECT_THAT(text, testing::HasSubstr("\t\t\t}\n\t\t]\n}\n"));
    EXPECT_THAT(text, testing::HasSubstr("\t\t\t\t\"id\": 9,\n"));
    EXPECT_THAT(text,
                testing::StartsWith("{\n\t\"title\": \"My words\",\n\t\"language\": \"en\",\n\t\"list\": \n\t\t[\n"));
    EXPECT_THAT(text, testing::HasSubstr("\t\t\t\t\"sentences\": \n\t\t\t\t\t[\n\t\t\t\t\t]\n"));
}

// The title keeps what a file name may not end in; the file is named as the file system takes it.
TEST_F(Export, AWordListIsTitledByItsFoldersCaptionMadeSafe)
{
    TPlanNode& level = *plan.FindNodeByID(53);
    level.Proxy.CaptionText.clear();
    level.Proxy.CaptionID = 0;
    level.Proxy.Name = "Verbs:  to go...";
    level.Proxy.SetNameStored(true);
    const TTempFolder folder;
    TAudioExport exporter(plan);
    exporter.ExportWordLists(folder.Path("lists"), {&level});
    ASSERT_EQ(exporter.Written().size(), 1u);
    EXPECT_EQ(ExtractFileName(exporter.Written().front()), "Verbs_ to go.json");
    EXPECT_THAT(ReadFileBytes(exporter.Written().front()),
                testing::StartsWith("{\n\t\"title\": \"Verbs_  to go...\",\n"));
}

TEST_F(Export, CollectsTheWordsOfAFolderWithTheirTranslations)
{
    TPlanNode& level = *plan.FindNodeByID(53);
    const std::vector<TWordListEntry> words = CollectWordListEntries(level);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front().ID, FirstWord);
    EXPECT_EQ(words.front().Word, "word0");
    EXPECT_FALSE(words.front().Translation.contains(u'{'));
}

// Each sentence keeps its own translation, even where one of the lists has an empty line.
TEST(WordList, PairsSentencesWithTheirTranslationsByLine)
{
    using Pair = std::pair<QString, QString>;
    const struct
    {
        QString sentences, translations;
        std::vector<Pair> pairs;
    } cases[] = {
        {"One.\r\nTwo.", "Eins.\r\nZwei.\r\nDrei.", {{"One.", "Eins."}, {"Two.", "Zwei."}}},
        {"One.\r\n\r\nThree.\r\n",
         "Eins.\r\nZwei.\r\nDrei.\r\n",
         {{"One.", "Eins."}, {"", "Zwei."}, {"Three.", "Drei."}}},
        {"One.\nTwo.", "\nZwei.", {{"One.", ""}, {"Two.", "Zwei."}}},
        {"One.", "", {}},
    };
    for (const auto& [sentences, translations, pairs] : cases)
        EXPECT_EQ(PairSentenceLines(sentences, translations), pairs) << sentences.toStdString();
}

TEST_F(Export, MakesTitlesSinglePathComponents)
{
    const struct
    {
        QString title, name;
    } cases[] = {{"At the airport", "At the airport"},
                 {"a/b\\c:d", "a_b_c_d"},
                 {"..", "_"},
                 {"", "_"},
                 {"Line\r\nbreak", "Line break"},
                 {"end.", "end"},
                 {"tab\tbell\a", "tab bell_"}};
    for (const auto& [title, name] : cases)
        EXPECT_EQ(SafePathComponent(title), name) << title.toStdString();
    EXPECT_LE(SafePathComponent(QString(300, u'ä')).toUtf8().size(), 200);
}

TEST_F(Export, PutsAnImportedWordListAtTheTopOfTheLearnersWords)
{
    TPlanNode* folder = AddImportedWordFolder(plan, {FirstWord + 2, FirstWord + 1});
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Parent()->ID(), 51);
    EXPECT_EQ(folder->Index(), 0);
    EXPECT_EQ(folder->Kind(), inWordFolder);
    EXPECT_FALSE(folder->Proxy.GetReadOnly());
    ASSERT_EQ(folder->ChildCount(), 2);
    EXPECT_EQ(folder->Child(0)->ID(), FirstWord + 1);
}

TEST_F(Export, AnImportedListOfOddIDsOutlivesACrash)
{
    const std::vector<int> lists[] = {{FirstWord + 3, FirstWord + 3, 0, -5, 123'456'789, FirstWord + 1}, {}};
    for (const std::vector<int>& ids : lists) {
        RunOptions().PlanDeltaFiles = true;
        host.SaveWholePlan();
        const TPlanNode* folder = AddImportedWordFolder(plan, ids);
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->ChildCount(), ids.empty() ? 0 : 2);
        TMemoryPlanHost other;
        TSagiPlan replayed(other);
        ASSERT_EQ(replayed.LoadPlan(host.Replayed()), LoadResult::Loaded);
        EXPECT_EQ(SavedForm(replayed), SavedForm(plan));
    }
}

TEST_F(Export, CutsMp3ItemsByFramesAndLeavesOutWaveAudio)
{
    constexpr int Rate = 24000;
    const std::string mp3 = EncodeMpeg("lame -b 64", VariedSound(3000, Rate, 1), Rate, 1);
    course.Patch(TContainerWriter()
                     .Add("TALK.MP3", mp3)
                     .Add("HELLO.WAV", "RIFF\x24\0\0\0WAVE")
                     .Add("SPEEX.MP3", "OggS and no MPEG frame"));

    TMp3Writer writer("Talk");
    EXPECT_TRUE(writer.AddPart({"TALK.MP3", 1000, 2000}));
    const std::size_t withTalk = writer.Bytes().size();
    EXPECT_FALSE(writer.AddPart({"HELLO.WAV"}));
    EXPECT_FALSE(writer.AddPart({"MISSING.MP3"}));
    // A part of an item that has no frames to cut by would give a broken file.
    EXPECT_FALSE(writer.AddPart({"SPEEX.MP3", 1000, 2000}));
    EXPECT_EQ(writer.Bytes().size(), withTalk);
    ASSERT_EQ(writer.Problems().size(), 3);
    EXPECT_THAT(writer.Problems().back().toStdString(), testing::HasSubstr("left out"));
    writer.AddSilence(500);
    EXPECT_TRUE(writer.HasAudio());

    TMemoryStream whole(mp3);
    const TMP3HeaderInfo info = ReadMP3Info(whole);
    const std::string cut = CutMp3(mp3, 1000, 2000);
    EXPECT_EQ(cut.size() % info.DecodeInfo.MinFrameSize, 0u);
    EXPECT_NEAR(double(cut.size()) / info.DecodeInfo.MinFrameSize * 24, 1000, 30);
    TMemoryStream written(writer.Bytes());
    EXPECT_EQ(ReadMP3Info(written, false).SampleRate, Rate);
}

} // namespace

namespace {

constexpr int SpokenWords = 45;

TTableWriter DictionaryWithMedia()
{
    TTableWriter table =
        MakeTable("_DCT", "ID LANGUAGE WORD$ WORDLEVEL CONTENTFEATURES$ PRIMARYTRANSLATION_FRENCH$ MEDIA_M$ "
                          "TRANSLATIONSENTENCE_FRENCH$");
    for (int i = 0; i < SpokenWords; ++i)
        table.Row({FirstWord + i, LANG_ENGLISH,
                   QString("word%1%2").arg(i, 2, 10, QChar('0')).arg(i == 41 ? " <&>" : ""), 2, "91002",
                   QString("mot %1").arg(i), "SAY.MP3:0,500", i == 41 ? "Une phrase.\r\nUne autre." : ""});
    return table;
}

// Every word of level A1 is spoken by the same item.
class SpokenWordsCourse : public TSmallCourse
{
public:
    SpokenWordsCourse() : TSmallCourse(Tables())
    {
        constexpr int Rate = 24000;
        Patch(TContainerWriter().Add("SAY.MP3", EncodeMpeg("lame -b 64", VariedSound(1000, Rate, 1), Rate, 1)));
        ReadCourseProperties(*ProjectInterface().GetOptions(), {});
        Data.OpenContent();
        Dictionary.Open(false);
        Dictionary.BuildIndex();
    }

    TDictionaryInterface Dictionary;

private:
    static std::vector<TTableWriter> Tables()
    {
        std::vector<TTableWriter> tables = PlanCourseTables(1, 0);
        tables[2] = DictionaryWithMedia();
        return tables;
    }
};

class PlayerExport : public testing::Test
{
protected:
    PlayerExport()
    {
        host.Plan = &plan;
        TPlanCourse::Build(plan, WordFolders());
    }

    TNodeList Words() const { return plan.FindNodeByID(53)->Collect(IsOfKind(inWord)); }

    // Dialogues of one line each, read from the word course's recording.
    void AddDialogues(const std::vector<std::pair<int, QString>>& dialogues)
    {
        TTableWriter titles = MakeTable("_DLG", "ID TITLE$ CONTENTFEATURES$");
        TTableWriter tracks = MakeTable("_TRK", "ID ITEMINDEX TEXT AUDIO$ START STOP IMAGE$", 2);
        for (const auto& [id, title] : dialogues) {
            titles.Row({id, title});
            tracks.Row({id, 0, 0, "SAY.MP3", 0, 500});
        }
        course.Patch(TContainerWriter().Add(titles).Add(tracks));
        DialogInterface().Open(false);
    }

    SpokenWordsCourse course;
    TMemoryPlanHost host;
    TSagiPlan plan{host};
    const TTempFolder folder;
};

TEST_F(PlayerExport, PutsTwentyWordsOnAPage)
{
    TNodeList words = Words();
    ASSERT_EQ(words.size(), std::size_t(SpokenWords));

    TAudioExport manyPages(plan);
    manyPages.ExportPlayerAudio(folder.Path("many"), words);
    QStringList pages;
    for (const QString& file : manyPages.Written()) {
        if (file.endsWith(".txt"))
            pages << ExtractFileName(file);
    }
    EXPECT_THAT(pages, ElementsAre("AppiPodWords 1.txt", "AppiPodWords 2.txt", "AppiPodWords 3.txt"));
    EXPECT_EQ(manyPages.Written().size(), std::size_t(SpokenWords + 3));
    const std::string last = ReadFileBytes(manyPages.Written().back());
    EXPECT_THAT(last, testing::HasSubstr("<TITLE>AppiPodWords 3 (word40...)</TITLE>"));
    EXPECT_EQ(QString::fromStdString(last).count("NowPlaying=false"), 5);
    EXPECT_THAT(ExtractFileName(manyPages.Written().front()).toStdString(),
                testing::MatchesRegex("!00[0-9A-F]{5}\\.mp3"));

    words.resize(20);
    TAudioExport onePage(plan);
    onePage.ExportPlayerAudio(folder.Path("one"), words);
    EXPECT_EQ(ExtractFileName(onePage.Written().back()), "AppiPodWords.txt");

    TMemoryStream mp3(ReadFileBytes(onePage.Written().front()));
    EXPECT_EQ(ReadMP3Info(mp3, false).SampleRate, 24000);
}

TEST_F(PlayerExport, ExportsEachWordOnceAndTellsOfEarlierFiles)
{
    const TNodeList words = Words();
    TAudioExport exporter(plan);
    QStringList told;
    exporter.OnMessage = [&](const QString& text) { told << text; };
    exporter.ExportAudio(folder.Path("trainer"), {words[0], words[0]->Parent()}, false);
    // The word is exported once, though it is both selected and below a selected folder.
    EXPECT_EQ(exporter.Written().size(), std::size_t(SpokenWords));
    EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();

    TAudioExport again(plan);
    again.OnMessage = [&](const QString& text) { told << text; };
    again.ExportAudio(folder.Path("trainer"), {words[0]}, false);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().endsWith("already exists!")) << told.front().toStdString();

    TAudioExport silent(plan);
    silent.OnMessage = [&](const QString& text) { told << text; };
    silent.SilentMode = true;
    silent.ExportAudio(folder.Path("trainer"), {words[0]}, false);
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(silent.Written().size(), 1u);
}

TEST_F(PlayerExport, AWordOfANameAlreadyWrittenOverwritesItsFile)
{
    // Each word of level A1 is in the global dictionary too.
    TAudioExport exporter(plan);
    QStringList told;
    exporter.OnMessage = [&](const QString& text) { told << text; };
    exporter.ExportAudio(folder.Path("trainer"), {plan.FindNodeByID(53), plan.FindNodeByID(54)}, false);
    EXPECT_EQ(QDir(folder.Path("trainer")).entryList(QDir::Files).size(), SpokenWords);
    ASSERT_EQ(told.size(), SpokenWords);
    EXPECT_EQ(told.front(), Format("word00 (%d) already exists!", FirstWord));
}

TEST_F(PlayerExport, TakesEachWordFolderOnceFromACourseThatHoldsTheDictionary)
{
    AddDialogues({{300, "Hello"}});
    TPlanCourse::Build(plan, Folder(60, {}, "<dialog ID=\"300\"/>\n") + WordFolders());

    TAudioExport exporter(plan);
    exporter.ExportPlayerAudio(folder.Path("player"), {plan.GetFirstPlanNode()});
    std::map<QString, int> pages;
    for (const QString& file : exporter.Written()) {
        if (file.endsWith(".txt"))
            ++pages[ExtractFilePath(file)];
    }
    // The dialogue's page in the course's folder, and three pages each of the level's words and of the global
    // dictionary, in folders of their own.
    std::vector<int> counts;
    for (const auto& [path, count] : pages)
        counts.push_back(count);
    EXPECT_THAT(counts, testing::UnorderedElementsAre(1, 3, 3)) << exporter.Written().join("\n").toStdString();
}

TEST_F(PlayerExport, NumbersEqualNamesWithinOneExportAndEscapesPages)
{
    TPlanNode* first = AddImportedWordFolder(plan, {FirstWord + 41});
    TPlanNode* second = AddImportedWordFolder(plan, {FirstWord + 1});
    ASSERT_TRUE(first && second);
    const QString name = SafePathComponent(TSagiPlan::GetNodeCaption(first));
    ASSERT_EQ(name, SafePathComponent(TSagiPlan::GetNodeCaption(second)));

    const auto pages = [&] {
        TAudioExport exporter(plan);
        exporter.ExportPlayerAudio(folder.Path("player"), {first, second});
        QStringList pages;
        for (const QString& file : exporter.Written()) {
            if (file.endsWith(".txt"))
                pages << file;
        }
        return pages;
    };
    const QStringList written = pages();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(ExtractFileName(ExcludeTrailingPathDelimiter(ExtractFilePath(written[0]))), name);
    EXPECT_EQ(ExtractFileName(ExcludeTrailingPathDelimiter(ExtractFilePath(written[1]))), name + " (2)");
    const std::string page = ReadFileBytes(written[0]);
    EXPECT_THAT(page, testing::HasSubstr(">word41 &lt;&amp;&gt;</A>"));
    EXPECT_THAT(page, testing::HasSubstr("<TITLE>AppiPodWords (word41 _&amp;_...)</TITLE>"));
    EXPECT_THAT(page, testing::Not(testing::HasSubstr("<&>")));
    EXPECT_THAT(page,
                testing::HasSubstr(Format("&song=!%.7x&NowPlaying=false\">word41", FirstWord + 41).toStdString()));
    // The translation with its example sentences stays on the one line below the word.
    EXPECT_THAT(page, testing::HasSubstr("\nmot 41 &lt;Une phrase.&gt; &lt;Une autre.&gt;\n"));
    // A later export overwrites the files of an earlier one.
    EXPECT_EQ(pages(), written);
}

// The player plays what a link names by the song's title as its tag has it: only the signs that would end the link
// or part its query are escaped.
TEST_F(PlayerExport, ADialoguePageLinksItsSongByTitle)
{
    constexpr int Dialog = 300;
    AddDialogues({{Dialog, "At the \"Sea\" & bar"}});
    TPlanCourse::Build(plan, Folder(60, {}, "<dialog ID=\"300\"/>\n"));
    Settings().AlbumTitle = "Spoken <1>";

    TAudioExport exporter(plan);
    exporter.ExportPlayerAudio(folder.Path("player"), {plan.FindNodeByID(Dialog)});
    const auto page =
        std::ranges::find_if(exporter.Written(), [](const QString& file) { return file.endsWith(".txt"); });
    ASSERT_NE(page, exporter.Written().end());
    EXPECT_EQ(ReadFileBytes(*page), "<?xml encoding=\"UTF-8\" ?>\n"
                                    "<TITLE>At the &quot;Sea&quot; &amp; bar</TITLE>\n"
                                    "\n"
                                    "At the &quot;Sea&quot; &amp; bar\n"
                                    "\n"
                                    "<A HREF=\"ipod:music?artist=Brightfold&album=Spoken %3C1%3E&song=At the %22Sea%22 "
                                    "%26 bar\">AppiPodListen</A>\n");
}

TEST_F(PlayerExport, ALockedDialogueGoesOnThePlayerButNotTheFoldersThatThePlanHides)
{
    AddDialogues({{300, "Locked"}, {301, "Hidden"}});
    TPlanCourse::Build(plan, Folder(60, {},
                                    "<dialog ID=\"300\" Disabled=\"True\"/>\n" +
                                        Folder(61, R"(Hidden="True")", "<dialog ID=\"301\"/>\n")));
    ASSERT_TRUE(plan.FindNodeByID(300)->IsDisabled());
    ASSERT_FALSE(plan.FindNodeByID(61)->IsVisible());

    TAudioExport exporter(plan);
    exporter.ExportPlayerAudio(folder.Path("player"), {plan.FindNodeByID(60)});
    QStringList songs;
    for (const QString& file : exporter.Written()) {
        if (file.endsWith(".mp3"))
            songs << ExtractFileName(file);
    }
    EXPECT_THAT(songs, ElementsAre("Locked.mp3"));
}

} // namespace
