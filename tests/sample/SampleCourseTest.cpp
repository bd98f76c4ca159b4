// The packed sample course, read back in both layouts through the interfaces that the Player uses.
#include "answers/ExerciseData.h"
#include "base/VekClasses.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/AppIF.h"
#include "coursedata/course/ConvIF.h"
#include "coursedata/course/CourseData.h"
#include "coursedata/course/CourseTable.h"
#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/ErrorIF.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/MediaID.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/ScriptParser.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/course/UnitList.h"
#include "coursedata/course/XmlText.h"
#include "coursedata/dictionary/DictIF2.h"
#include "coursedata/settings/CourseProperties.h"
#include "media/streams/WavStrm.h"
#include "packer/ProfileTemplate.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"
#include "platform/core/Zip.h"
#include "support/common/Folders.h"
#include "support/common/Printers.h"
#include "support/common/Replacements.h"
#include "support/plan/PlanCourse.h"

#include <QRegularExpression>

#include <cmath>
#include <set>

#include <gtest/gtest.h>

namespace {

constexpr TLanguage Languages[] = {LANG_ENGLISH, LANG_GERMAN};
// The RMS of 16-bit samples above which a word is heard; silence is 0.
constexpr double AudibleLoudness = 300;

void ExpectWording(const QString& text)
{
    EXPECT_FALSE(text.isEmpty() || text.contains(u'«')) << '"' << text.toStdString() << '"';
}

void ExpectWording(const TMultiLangText& text)
{
    for (const TLanguage language : Languages) {
        ASSERT_TRUE(text.GetStrings(language));
        ExpectWording(text.GetText(language));
    }
}

void ExpectText(int id)
{
    for (const TLanguage language : Languages)
        ExpectWording(TextpoolInterface().GetText(id, language));
}

void ExpectItem(const QString& name)
{
    EXPECT_TRUE(Baggage().FileExists(name)) << '"' << name.toStdString() << '"';
}

void ExpectSound(const QString& name)
{
    ExpectItem(ResolveAudioFileName(name, ".wav"));
}

void ExpectComment(const std::string& name)
{
    TATable comments;
    OpenCourseTable(comments, "_VM.ADB");
    ASSERT_TRUE(GoToKey(comments, name)) << name;
    for (const char* column : {"FILECOURSE", "FILETRANSLATION"})
        ExpectSound(TRow(comments).Text(column));
}

// The word cards and the dictionary viewer play a word of the course as a stretch of the dictionary's common audio
// item, "dict"; another name they only look for as an MP3 file in the learner's dictionary folder, which a course
// cannot bring. The loudness of the stretch, as the viewer's stream reads it.
double SpokenLoudness(const QString& reference)
{
    const TMediaID media = TMediaID::FromText(WideToAnsi(reference));
    EXPECT_TRUE(SameText(AnsiToWide(media.Name), "dict")) << reference.toStdString();
    EXPECT_LT(media.Start, media.End) << reference.toStdString();
    TWAVStream stream;
    stream.SetFileName(ResolveAudioFileName(GetBaggageDir() + "dict", ".wav"));
    EXPECT_LE(media.End, stream.Length()) << reference.toStdString();
    stream.SetStartPos(media.Start);
    stream.SetEndPos(media.End);
    std::vector<int16_t> samples(stream.MsToBytes(media.End - media.Start) / sizeof(int16_t) + 1);
    samples.resize(stream.Read(samples.data(), int(samples.size() * sizeof(int16_t))) / sizeof(int16_t));
    double sum = 0;
    for (const int16_t sample : samples)
        sum += double(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

void ExpectMedia(const TExercise& exercise)
{
    ExpectItem(AnsiToWide(exercise.Image));
    for (const TTrackInfo& track : exercise.Tracks.Items)
        for (const TMediaID& sound : track.Media.Items)
            ExpectSound(AnsiToWide(sound.Name));

    const QString text = exercise.MEX.join(u'\n');
    for (const auto& picture : QRegularExpression(R"(PICT:([\w.]+))").globalMatch(text))
        ExpectItem(picture.captured(1));
    for (const auto& track : QRegularExpression("~([a-z])").globalMatch(text))
        EXPECT_TRUE(exercise.Tracks.Find(track.captured(1).front().unicode())) << track.captured().toStdString();
}

void ExpectAnswers(const TExercise& exercise)
{
    if (exercise.MDATA.empty())
        return;
    TMDataField reader(exercise.Language);
    reader.SetTextFormat(true);
    const TExerciseData data = reader.Parse(exercise.MDATA);
    EXPECT_EQ(data.Type, exercise.Type);
    EXPECT_EQ(data.Sentences.Count() == 0, exercise.Type == TExerciseType::DragDrop);
}

void ForEachNode(const std::function<void(const TUnitList&)>& check)
{
    ProjectInterface().GetCourse()->ForEachUnit([&](TUnitList&, TUnitList& unit) {
        SCOPED_TRACE(unit.Tag + ' ' + std::to_string(unit.GetID()));
        check(unit);
        return false;
    });
}

// The sections that carry the mark, each left empty for the plan to fill.
int EmptySectionsMarked(const char* mark)
{
    int sections = 0;
    ForEachNode([&](const TUnitList& unit) {
        if (unit.Properties.ReadValue(mark) == "True") {
            ++sections;
            EXPECT_TRUE(unit.Children.empty());
        }
    });
    return sections;
}

class SampleCourse : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        baggage_.Open(BuildPath("sample/" + QString::fromStdString(GetParam()) + ".BAG"));
        course_.OpenProject();
        ReadCourseProperties(*ProjectInterface().GetOptions(), {});
        course_.OpenContent();
    }

    // An untagged course reports unknown settings and missing texts in boxes.
    void TearDown() override { EXPECT_EQ(boxes_.Texts, QStringList()); }

private:
    TMessageBoxLog boxes_;
    TGlobalBaggage baggage_;
    TCourseData course_;
};

} // namespace

TEST_P(SampleCourse, OpensInGermanForGermanSpeakersInItsLayout)
{
    EXPECT_EQ(Settings().FaceLiftStyle, GetParam() == "COURSE");
    EXPECT_EQ(ProjectInterface().GetCourseLanguage(), LANG_ENGLISH);
    EXPECT_EQ(ProjectInterface().GetTranslationLanguage(), LANG_GERMAN);
    EXPECT_TRUE(ProjectInterface().GetTranslationLanguageSet().contains(LANG_ENGLISH));
    ExpectWording(ProjectInterface().GetTitle());
    ExpectItem(AnsiToWide(ProjectInterface().GetVideoStill()));
}

TEST_P(SampleCourse, EveryNodeHasItsPictureTextsAndComment)
{
    ForEachNode([](const TUnitList& node) {
        ExpectItem(AnsiToWide(node.Properties.ReadValue("Pict")));
        for (const char* name : {"CaptionID", "Instruction"})
            if (node.Properties.Contains(name))
                ExpectText(std::stoi(node.Properties.ReadValue(name)));
        if (node.Properties.Contains("Intro"))
            ExpectComment(node.Properties.ReadValue("Intro"));
        // A folder marks such entries with these overlays.
        if (node.Properties.ReadValue("Test") == "True")
            ExpectItem("IGRID_T.PNG");
        if (node.Properties.ReadValue("Interactive") == "True")
            ExpectItem("IPFILM.PNG");
    });
}

// A test counts no exercise that is only said, and so draws such an exercise in a quick check struck through; one
// whose saying alone is scored would take the place of a written one, which the check judges.
TEST_P(SampleCourse, KeepsWhatIsOnlySaidOutOfItsQuickChecks)
{
    using enum TExerciseType;
    ForEachNode([](const TUnitList& unit) {
        const TExerciseType type = ExerciseInterface().GetExerciseType(unit.GetID());
        if (unit.Tag == "exercise" && (type == SentenceTraining || type == ItemRecognition || type == VoiceCommands ||
                                       type == SpeechRecognition)) {
            EXPECT_EQ(unit.Properties.ReadValue("QuickCheckReviewExclude"), "True");
        }
    });
}

namespace {

constexpr int Course = 1000, Units = 1010, AtTheHotel = 1200, SayTheWords = 1211, QuickCheck = 1300, Review = 1310;
constexpr int PlanYourCourse = 1950;

// The sample's plan, answered as the screens store answers: a content score for what is written, a pronunciation score
// for an exercise whose words are said, and nothing for one that is only said.
class TSamplePlan
{
public:
    TSamplePlan()
    {
        dictionary_.Open(false);
        dictionary_.BuildIndex();
        host_.Plan = &Plan;
        Plan.BuildFromCourse(ProjectInterface().GetCourse());
    }

    // A plan stored by an earlier version is read as it was saved.
    void Reload(const std::function<void(TUnitList&)>& asStored = {})
    {
        TUnitList document;
        document.LoadFromBytes(SavedForm(Plan));
        if (asStored)
            document.ForEachUnit([&](TUnitList&, TUnitList& unit) {
                asStored(unit);
                return false;
            });
        ASSERT_EQ(Plan.LoadPlan(document), LoadResult::Loaded);
    }

    void Answer(const TPlanNode& exercise, int percent)
    {
        using enum TExerciseType;
        const TPlanNodeKey key = exercise.Key();
        const TExerciseType type = ExerciseInterface().GetExerciseType(key.ID);
        if (type == SpeechRecognition)
            Plan.StorePronunciationResult(key.ParentID, key.ID, percent, true);
        else if (type != SentenceTraining && type != ItemRecognition && type != VoiceCommands)
            Plan.StoreContentResult(key.ParentID, key.ID, percent);
    }

    void AnswerAll(TPlanNode& folder, int percent)
    {
        for (const TPlanNode* exercise : folder.Collect(IsOfKind(inExercise)))
            Answer(*exercise, percent);
    }

    void AnswerUnitsBeforeTheQuickCheck()
    {
        for (TPlanNode* unit : Node(Units).Children()) {
            if (unit->ID() == QuickCheck)
                break;
            AnswerAll(*unit, 100);
        }
    }

    TPlanNode& Node(int id) { return *Plan.FindNodeByID(id); }

private:
    TDictionaryInterface dictionary_;
    TMemoryPlanHost host_;

public:
    TSagiPlan Plan{host_};
};

bool Holds(TPlanNode& folder, int id)
{
    return folder.Find([id](const TPlanNode& node) { return node.ID() == id; });
}

} // namespace

// A learner who gets every exercise of the quick check right passes it, and one who gets them all wrong is given a
// review. A check that "Say the words" is left out of keeps it out of the review too; in a plan stored before it was,
// the check may hold it, counting only its written exercises.
TEST_P(SampleCourse, ItsQuickCheckIsPassedWithFullMarks)
{
    for (const bool builtBefore : {false, true})
        for (const int score : {100, 0}) {
            SCOPED_TRACE(testing::Message() << score << (builtBefore ? ", built before" : ""));
            TSamplePlan sample;
            if (builtBefore) {
                ASSERT_NO_FATAL_FAILURE(sample.Reload([](TUnitList& unit) {
                    if (unit.GetID() == SayTheWords)
                        unit.Properties.Remove("QuickCheckReviewExclude");
                }));
            }
            sample.AnswerUnitsBeforeTheQuickCheck();
            TPlanNode& check = sample.Node(QuickCheck);
            ASSERT_EQ(check.ChildCount(), 4);
            EXPECT_EQ(Holds(check, SayTheWords), builtBefore);
            sample.AnswerAll(check, score);
            EXPECT_TRUE(check.Proxy.GetDone());
            EXPECT_EQ(check.Proxy.GetContentAverage(), score);
            TPlanNode& review = sample.Node(Review);
            EXPECT_EQ(review.ChildCount() > 0, score == 0);
            if (!builtBefore) {
                EXPECT_FALSE(Holds(review, SayTheWords));
            }
        }
}

// "Say the words" scores only how the words are said: with every written exercise of its unit right, the unit shows
// 100, and its saying counts in the unit's pronunciation with that of "Say it like Anna", which is not said yet. A
// plan stored before counted it as written, and shows the same once read again.
TEST_P(SampleCourse, AUnitWrittenRightShowsFullMarksWhateverIsSaid)
{
    TSamplePlan sample;
    sample.AnswerAll(sample.Node(AtTheHotel), 100);
    sample.Answer(sample.Node(SayTheWords), 94);
    for (const bool reloaded : {false, true}) {
        SCOPED_TRACE(reloaded ? "stored before" : "as answered");
        if (reloaded) {
            ASSERT_NO_FATAL_FAILURE(sample.Reload([](TUnitList& unit) {
                if (unit.GetID() == SayTheWords)
                    unit.Properties.WriteValue("ContentResultCount", "1");
            }));
        }
        const TNodeProxy3& unit = sample.Node(AtTheHotel).Proxy;
        EXPECT_EQ(unit.GetContentAverage(), 100);
        EXPECT_EQ(unit.GetPronunciationAverage(), 47);
        const TNodeProxy3& said = sample.Node(SayTheWords).Proxy;
        EXPECT_EQ(said.ContentResultCount, 0);
        EXPECT_EQ(said.PronunciationResultCount, 1);
        EXPECT_EQ(said.PronunciationResultSum, 94);
    }
}

// The section that plans a course is one whose curriculum the plan adds, with its query; every folder that it builds
// from the answer has a caption.
TEST_P(SampleCourse, PlansACourseWithCaptionsInBothLanguages)
{
    EXPECT_EQ(EmptySectionsMarked("MyCurriculums"), 1);
    const TCourseSettings& s = Settings();
    for (const int id : {s.MyCourseOfStudyCaptionID, s.LearningGoalCaptionID, s.EvaluationCaptionID,
                         s.CourseOfStudyCaptionID, s.StepCaptionID, s.InstructionMyCourseOfStudy,
                         s.InstructionCourseOfStudy, s.InstructionCourseOfStudyUnit, s.InstructionQueryForm}) {
        ASSERT_NE(id, 0);
        ExpectText(id);
    }
}

// A course of study, or the evaluation copy of the units, repeats exercises that the course already counts, with
// empty results: the learner's totals stay what they were for having planned a course.
TEST_P(SampleCourse, PlanningACourseKeepsTheCoursesTotals)
{
    TSamplePlan sample;
    sample.AnswerUnitsBeforeTheQuickCheck();
    sample.Answer(sample.Node(SayTheWords), 94);
    const TNodeProxy3& course = sample.Node(Course).Proxy;
    const int content = course.GetContentAverage(), pronunciation = course.GetPronunciationAverage();
    ASSERT_GT(content, 0);
    ASSERT_GT(pronunciation, 0);

    const TNodeList queries = sample.Node(PlanYourCourse).Collect(IsOfKind(inQuery));
    ASSERT_EQ(queries.size(), 1);
    ASSERT_TRUE(sample.Plan.CreateExamFromFeatures(*queries.front(), Units, 0));
    ASSERT_TRUE(sample.Plan.CopyToMasterCourse(*queries.front(), false));
    EXPECT_EQ(course.GetContentAverage(), content);
    EXPECT_EQ(course.GetPronunciationAverage(), pronunciation);
}

// The exam trainer is the one that the plan puts into its section, inside an exam training: only there does deleting
// an exam built from it set the trainer free again, and the texts and pictures of both come from the settings.
TEST_P(SampleCourse, LeavesItsExamTrainerToThePlan)
{
    ForEachNode([](const TUnitList& unit) { EXPECT_NE(unit.Tag, "trainer"); });
    EXPECT_EQ(EmptySectionsMarked("MyExamTrainer"), 1);
    const TCourseSettings& s = Settings();
    for (const int id : {s.MyExamTrainingCaptionID, s.MyExamTrainingSettingCaptionID, s.InstructionMyExamTraining,
                         s.InstructionMyExamTrainingSetting}) {
        ASSERT_NE(id, 0);
        ExpectText(id);
    }
    for (const QString& picture : {s.PictMyExamTraining, s.PictMyExamTrainingSetting})
        ExpectItem(picture);
}

// The exam that the plan puts into its section starts with empty topics and tasks, whose folder screens would show
// nothing but their instructions: these say how the learner fills them.
TEST_P(SampleCourse, TellsHowToFillTheExamThatThePlanAdds)
{
    EXPECT_EQ(EmptySectionsMarked("MyExams"), 1);
    const TCourseSettings& s = Settings();
    for (const int id : {s.InstructionExamContent, s.InstructionExamExercises}) {
        ASSERT_NE(id, 0);
        ExpectText(id);
    }
}

// The folders that the plan makes itself, such as the grammar and the word topics, have no picture of their own: the
// folder screen shows the numbered pictures of the template in turn, so that topics side by side look apart.
TEST_P(SampleCourse, GivesTopicsSideBySidePicturesOfTheirOwn)
{
    const QString nameTemplate = Settings().DefaultPictTemplate;
    int most = 0;
    for (const FeatureKind kind : {FeatureKind::Grammar, FeatureKind::Content, FeatureKind::Intention})
        most = std::max(most, FeatureInterface().List(kind).Count());
    std::set<std::string> pictures;
    for (int number = 1; number <= most; ++number) {
        const QString name = Format(nameTemplate, number);
        ExpectItem(name);
        pictures.insert(Baggage().ReadItem(name));
    }
    EXPECT_EQ(int(pictures.size()), most) << nameTemplate.toStdString();
}

// The IDs of the course settings that name an instruction.
std::vector<int> InstructionSettings()
{
    std::vector<int> ids;
    [[maybe_unused]] const TCourseSettings& s = Settings();
    const auto add = [&](std::string_view name, const auto& value) {
        if constexpr (std::is_integral_v<std::decay_t<decltype(value)>>)
            if (name.starts_with("Instruction") && value != 0)
                ids.push_back(int(value));
    };
#define SETTING(name, type, value, who) add(#name, s.name);
#include "base/program/CourseSettingRows.inc"
#undef SETTING
    return ids;
}

// An instruction stands in the language being learnt while the Player's captions beside it may be in the learner's
// language, or the other way round: a caption that it quoted would read apart from the one on the screen.
TEST_P(SampleCourse, NoInstructionQuotesACaptionOfThePlayer)
{
    std::set<QString> captions;
    for (const TAppTextEntry& entry : AppTextEntries())
        for (const TLanguage language : Languages)
            captions.insert(TextpoolInterface().GetText(entry.ID, language).trimmed());
    std::vector<int> instructions = InstructionSettings();
    ForEachNode([&](const TUnitList& node) {
        if (node.Properties.Contains("Instruction"))
            instructions.push_back(std::stoi(node.Properties.ReadValue("Instruction")));
        if (node.Tag == "exercise") {
            ExerciseInterface().SelectExercise(node.GetID());
            instructions.push_back(ExerciseInterface().Current().InstructionID);
        }
    });
    const QRegularExpression quoted(QStringLiteral("[“„]([^”“]+)[”“]"));
    int quotes = 0;
    for (const int id : instructions)
        for (const TLanguage language : Languages) {
            const QString text = TextpoolInterface().GetText(id, language);
            for (const auto& quote : quoted.globalMatch(text)) {
                ++quotes;
                EXPECT_FALSE(captions.contains(quote.captured(1).trimmed())) << text.toStdString();
            }
        }
    EXPECT_GT(quotes, 0) << "the instructions quote what the learner types or says, such as “be”";
}

TEST_P(SampleCourse, EveryExerciseLoadsWithItsAnswersTextsAndMedia)
{
    int exercises = 0;
    ForEachNode([&](const TUnitList& node) {
        if (node.Tag != "exercise")
            return;
        ++exercises;
        ExerciseInterface().SelectExercise(node.GetID());
        const TExercise& exercise = ExerciseInterface().Current();
        ExpectWording(exercise.Headline);
        ExpectWording(exercise.Instruction);
        ExpectAnswers(exercise);
        ExpectMedia(exercise);
        for (const TLanguage language : Languages)
            EXPECT_TRUE(exercise.GrammarID == 0 || TextpoolInterface().GetTextEx(exercise.GrammarID, language, true));
    });
    EXPECT_GT(exercises, 0);
}

TEST_P(SampleCourse, EveryDialogueLoadsWithItsTextsAndMedia)
{
    int dialogues = 0;
    ForEachNode([&](const TUnitList& node) {
        if (node.Tag != "dialog")
            return;
        ++dialogues;
        DialogInterface().SelectDialog(node.GetID(), false);
        ExpectWording(DialogInterface().Current().Title);
        for (const TTrack& track : DialogInterface().Current().Tracks) {
            ExpectText(track.TextID);
            ExpectSound(AnsiToWide(track.Audio));
            if (!track.Image.empty())
                ExpectItem(AnsiToWide(track.Image));
        }
    });
    EXPECT_GT(dialogues, 0);
}

// Held Alt or Translate shows a dialogue's choices in German, where each must still read apart from the others.
TEST_P(SampleCourse, EveryChoiceOfADialogueReadsApartInEachLanguage)
{
    int choices = 0;
    ForEachNode([&](const TUnitList& node) {
        if (node.Tag != "dialog")
            return;
        DialogInterface().SelectDialog(node.GetID(), false);
        for (const TTrack& track : DialogInterface().Current().Tracks) {
            if (track.WrongAlternatives.empty())
                continue;
            std::vector<int> ids{track.TextID};
            for (const QString& line : SplitLines(AnsiToWide(track.WrongAlternatives)))
                ids.push_back(line.section(u'|', 0, 0).toInt());
            choices += int(ids.size());
            for (const TLanguage language : Languages) {
                std::set<QString> texts;
                for (const int id : ids)
                    EXPECT_TRUE(texts.insert(TextpoolInterface().GetText(id, language)).second)
                        << TextpoolInterface().GetText(id, language).toStdString();
            }
        }
    });
    EXPECT_GT(choices, 0);
}

TEST_P(SampleCourse, EveryConversationHasItsVideosAndLoopMarkers)
{
    int conversations = 0;
    ForEachNode([&](const TUnitList& node) {
        if (node.Tag != "conversation")
            return;
        ++conversations;
        ConversationInterface().SelectConversation(node.GetID(), false);
        const TConversation& conversation = ConversationInterface().Current();
        TParsedUnitData lists;
        TScriptParser::ParseUnit(conversation.Script, &lists);
        QStringList videos = AnsiToWide(lists.Silence + ',' + lists.Garbage).split(u',');
        for (const TUnit& unit : conversation.Units) {
            TParsedUnitData data;
            TScriptParser::ParseUnit(unit.Script, &data);
            videos << AnsiToWide(data.StoryVideo) << AnsiToWide(data.QuestionVideo);
            for (const auto* items : {&data.ContinueItems, &data.LoopItems})
                for (const TUnitItem& item : *items)
                    videos << AnsiToWide(item.Video);
        }
        videos.removeAll({});
        // The last unit only says goodbye.
        EXPECT_TRUE(conversation.Units.back().Script.find("Continue") == std::string::npos);
        for (const QString& video : videos) {
            ExpectItem(video + ".OGG");
            ExpectItem(video + ".LOP");
        }
    });
    EXPECT_GT(conversations, 0);
}

// A learner who ticks subtitles reads what the tutor says in the instruction panel.
TEST_P(SampleCourse, EveryCommentOfTheTutorHasItsSoundAndSubtitle)
{
    TATable comments;
    OpenCourseTable(comments, "_VM.ADB");
    int count = 0;
    for (comments.First(); !comments.IsEof(); comments.Next(), ++count) {
        const TRow row(comments);
        SCOPED_TRACE(row.Bytes("NAME"));
        for (const char* column : {"FILECOURSE", "FILETRANSLATION"})
            ExpectSound(row.Text(column));
        ExpectText(row.OptionalInteger("TRANSCRIPTION"));
    }
    EXPECT_GT(count, 0);
}

// When a test or an exam is over, the tutor gives the learner its verdict, good, medium or bad.
TEST_P(SampleCourse, EndsATestWithTheTutorsVerdict)
{
    for (const char* verdict : {"ExamGoodComments", "ExamMediumComments", "ExamBadComments"}) {
        SCOPED_TRACE(verdict);
        const QString comment = CommentList().TakeRandomComment(verdict, false);
        ASSERT_FALSE(comment.isEmpty());
        ExpectComment(WideToAnsi(comment));
    }
}

TEST_P(SampleCourse, SpeaksEnglishAndGerman)
{
    for (const TAppTextEntry& entry : AppTextEntries()) {
        SCOPED_TRACE(entry.Identifier);
        ExpectText(entry.ID);
    }
    for (const FeatureKind kind : {FeatureKind::Grammar, FeatureKind::Content, FeatureKind::Intention}) {
        EXPECT_GT(FeatureInterface().List(kind).Count(), 0);
        for (const TFeatureEntry& feature : FeatureInterface().List(kind))
            ExpectWording(feature.Texts);
    }
    for (const TLanguage language : Languages)
        ExpectWording(GetAppControlList().GetText(Command::Next, language));
    ExpectWording(GetCheckErrorText(ErrorKind::Spelling).value());
}

TEST_P(SampleCourse, EveryWordIsFoundTranslatedAndSpoken)
{
    ProjectInterface().SetTranslationLanguage(LANG_GERMAN);
    TDictionaryInterface dictionary;
    dictionary.Open(false);
    dictionary.BuildIndex();

    EXPECT_GE(dictionary.BrowseList().Count(), 45);
    for (const TDictionaryInfo& word : dictionary.BrowseList().Entries()) {
        SCOPED_TRACE(word.Word.toStdString());
        EXPECT_EQ(dictionary.FindWord(word.Word), &word);
        ExpectWording(dictionary.GetTranslations(word.ID).value().Primary);
        const TWordMedia media = dictionary.GetMediaFiles(word.ID).value();
        EXPECT_NE(media.MediaM, media.MediaF);
        for (const QString* voice : {&media.MediaM, &media.MediaF})
            EXPECT_GT(SpokenLoudness(*voice), AudibleLoudness) << voice->toStdString();
        // A word without its phones would be left out of every line that the learner says.
        EXPECT_NE(dictionary.GetPhoneTranscription(word.Word, true), "sil");
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SampleCourse, testing::Values("COURSE", "CLASSIC"),
                         [](const auto& layout) { return layout.param; });

namespace {

TUnitList TemplatePlan(const std::string& profile)
{
    const auto archive = TZipArchive::Read(profile);
    TUnitList plan;
    if (const std::string* document = archive.Find("SagiPlan.xml"))
        plan.LoadFromBytes(*document);
    return plan;
}

} // namespace

// The profile dialog offers only a template that has a name and belongs to a course that is open.
TEST(SampleProfileTemplate, HasANameAndBelongsToTheFaceLiftCourse)
{
    const TUnitList plan = TemplatePlan(ReadFileBytes(BuildPath("sample/Templates/London.zip")));
    EXPECT_EQ(plan.GetBaggage(), "COURSE.BAG");
    EXPECT_EQ(DecodeXmlText(plan.Properties.ReadValue("NAME")), "A Weekend in London");
}

TEST(SampleProfileTemplate, KeepsTheCoursesNameWhateverItsCharacters)
{
    const QString structure = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<course ID=\"1000\" Pict=\"Ü.png\">\r\n"
                              "<folder ID=\"1100\"/>\r\n</course>\r\n";
    for (const QString& name : QStringList{"A Weekend in London", "Ein Wochenende in Köln", R"(Łódź & "Kraków" <2>)",
                                           "Weekend\r\nin London", "Caf&#xE9; au lait"}) {
        const TUnitList plan = TemplatePlan(ProfileTemplate(structure, name));
        EXPECT_EQ(DecodeXmlText(plan.Properties.ReadValue("NAME")), name) << name.toStdString();
        EXPECT_EQ(plan.GetBaggage(), "COURSE.BAG");
        EXPECT_EQ(DecodeXmlText(plan.Properties.ReadValue("Pict")), "Ü.png");
        ASSERT_EQ(plan.Children.size(), 1u);
        EXPECT_EQ(plan.Children[0]->GetID(), 1100);
    }
}
