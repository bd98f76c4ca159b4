#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "support/smallcourse/SmallCourse.h"

namespace {

const QString IntroColumns = " INTROID$ FEATUREINTROID$ CATEGORYINTROID$";
const QString LayoutColumns = " GRAMMAR EXX EXY EXW EXH GRX GRY GRW GRH IMGX IMGY IMGW IMGH IMAGE$ TABS$";

TTableWriter ExerciseTable()
{
    return MakeTable("_EX", "ID EXTYPE EXERCISELANGUAGE EXCATEGORY EXDOMAIN EXLEVEL EXTESTOPTIONS OPTIONFLAGS DURATION "
                            "INSTRUCTION HEADLINE$ GRAMMARDESCRIPTION$ CONTENTDESCRIPTION$ GRAMMARFEATURES$ "
                            "CONTENTFEATURES$ INTENTIONFEATURES$ MDATA$ MEX$ TRACKS$" +
                                IntroColumns + LayoutColumns);
}

TTableWriter FeatureTable(const QString& name)
{
    return MakeTable(name, "POSITION FEATURELEVEL ID TEXTID");
}

// Grammar features: 50 with 40 (with 30) and 20 below it, then 10 and the default feature.
class TExerciseCourse : public TSmallCourse
{
public:
    explicit TExerciseCourse(const std::vector<TTableWriter>& tables = {})
        : TSmallCourse({TextTable().Row({1, 2, "Verbs"}).Row({2, 2, "Глаголы"}), FeatureTable("_CF"),
                        FeatureTable("_IF"),
                        FeatureTable("_GF")
                            .Row({0, 1, 50, 1})
                            .Row({1, 2, 40, 2})
                            .Row({2, 3, 30, 1})
                            .Row({3, 2, 20, 1})
                            .Row({4, 1, 10, 1})
                            .Row({5, 1, 90112, 1})})
    {
        // The Player reads every course setting anew with each course; the tests here change some of them.
        ResetCourseSettings();
        for (const TTableWriter& table : tables)
            Patch(TContainerWriter().Add(table));
        Data.OpenContent();
    }
};

} // namespace

TEST(Features, ExpandAndGiveNames)
{
    TExerciseCourse course;
    const TFeatureInterface& features = FeatureInterface();
    EXPECT_EQ(features.ExpandFeatures("50", FeatureKind::Grammar), "20,30,40,50");
    EXPECT_EQ(features.ExpandFeatures("99,40,10,40", FeatureKind::Grammar), "10,30,40,99");
    EXPECT_EQ(features.ExpandFeatures("50,10", FeatureKind::None), "50,10");
    EXPECT_EQ(features.ExpandFeatures("40, 10", FeatureKind::Grammar), "10,30,40");
    EXPECT_EQ(features.ExpandFeatures("a", FeatureKind(5)), "a");
    EXPECT_THROW(features.ExpandFeatures("a", FeatureKind::Grammar), EConvertError);
    EXPECT_THROW(features.GetNames(FeatureKind::Grammar, "40,x", false, LANG_ENGLISH), EConvertError);
    EXPECT_EQ(features.GetNames(FeatureKind::Grammar, "40,99,90112", false, LANG_ENGLISH), QString("Глаголы, Verbs"));
    EXPECT_EQ(features.GetNames(FeatureKind::Grammar, "90112", true, LANG_ENGLISH), QString("«empty»"));
    EXPECT_EQ(features.GetNames(FeatureKind::Pronunciation, "40", false, LANG_ENGLISH), QString("«empty»"));

    course.Patch(TContainerWriter().Add(FeatureTable("_CF").Row({0, 1, 5, 1}).Row({1, 1, 5, 1})));
    EXPECT_EQ(FailureOf([] { FeatureInterface().LoadFeatures(); }), "Duplicate Entry");
}

TEST(Exercises, SelectionLoadsTheRowAndAFailureKeepsIt)
{
    TExerciseCourse course({ExerciseTable()
                                .NamedRow({{"ID", 300},
                                           {"EXTYPE", 11},
                                           {"EXERCISELANGUAGE", 3},
                                           {"INSTRUCTION", 1},
                                           {"MEX", "a cat, a cat"},
                                           {"TRACKS", "~a one.wav:12,40 ; two:,7\r\n~b"},
                                           {"TABS", "10; 20 "},
                                           {"EXY", 5},
                                           {"EXH", 10}})
                                .NamedRow({{"ID", 301}, {"TRACKS", "~A x"}})
                                .NamedRow({{"ID", 302}, {"MEX", "a cat"}, {"TABS", "10;x"}})});
    TExerciseInterface& exercises = ExerciseInterface();
    const TExercise& current = exercises.Current();
    std::vector<int> notified;
    exercises.Attach(this, [&](const TNotification& note) { notified.push_back(note.ID); });
    exercises.SetTextReplacements("300|cat|big\\ndog");

    exercises.SelectExercise(300);
    EXPECT_EQ(FailureOf([&] { exercises.SelectExercise(301); }), "Invalid TMediaID format: ~A x");
    EXPECT_EQ(FailureOf([&] { exercises.SelectExercise(299); }), "Exercise 299 not found!");
    EXPECT_EQ(current.Language, LANG_ENGLISH);
    EXPECT_EQ(current.Instruction.GetText(LANG_ENGLISH), "Verbs");
    EXPECT_EQ(current.MEX, (QStringList{"a big", "dog, a big", "dog"}));
    EXPECT_EQ(current.TabStops, (std::vector{10, 20}));
    EXPECT_EQ(current.Layout.Exercise, (TRect{0, 24, 0, 34}));
    EXPECT_EQ(exercises.FindTrackInfo('a')->Media.Items, (std::vector<TMediaID>{{"one.wav", 12, 40}, {"two", 0, 7}}));
    EXPECT_TRUE(exercises.FindTrackInfo('b')->Media.Items.empty());
    EXPECT_TRUE(exercises.HasOption(ExerciseOption::ItemRecognition));

    Settings().DisableRecognizer = true;
    exercises.SelectExercise(300, false);
    EXPECT_FALSE(exercises.HasOption(ExerciseOption::ItemRecognition));
    exercises.SelectExercise(302);
    EXPECT_EQ(current.MEX, QStringList{"a cat"});
    EXPECT_TRUE(current.TabStops.empty());
    EXPECT_EQ(notified, (std::vector{300, 302}));
}

TEST(Exercises, TabStopsAreDecimalNumbersOrNone)
{
    const struct
    {
        const char* Tabs;
        std::vector<int> Stops;
    } cases[] = {
        {" 10 ; 20 ", {10, 20}}, {"+5;-2", {5, -2}}, {"", {}},     {"10;;20", {}},
        {"10;-1", {}},           {"$10;20", {}},     {"0x10", {}}, {"10;2 0", {}},
    };
    TTableWriter table = ExerciseTable();
    for (int id = 0; id < int(std::size(cases)); ++id)
        table.NamedRow({{"ID", 500 + id}, {"TABS", cases[id].Tabs}});
    TExerciseCourse course({table});
    for (int id = 0; id < int(std::size(cases)); ++id) {
        ExerciseInterface().SelectExercise(500 + id);
        EXPECT_EQ(ExerciseInterface().Current().TabStops, cases[id].Stops) << cases[id].Tabs;
    }
}

TEST(Exercises, TakeTheLayoutOfTheTranslationLanguage)
{
    TExerciseCourse course(
        {ExerciseTable().NamedRow({{"ID", 300}, {"INTROID", "own"}}).NamedRow({{"ID", 301}}),
         MakeTable("_LYT", "ID LANGUAGE" + LayoutColumns + IntroColumns, 2)
             .NamedRow({{"ID", 300}, {"LANGUAGE", LANG_NONE}, {"GRAMMAR", 1}})
             .NamedRow({{"ID", 300}, {"LANGUAGE", LANG_FRENCH}, {"GRAMMAR", 2}, {"INTROID", "fr"}})});
    TExerciseInterface& exercises = ExerciseInterface();
    exercises.SelectExercise(300);
    EXPECT_EQ(exercises.Current().GrammarID, 2);
    EXPECT_EQ(exercises.Current().IntroID, "fr");
    EXPECT_EQ(exercises.GetGrammar(300, LANG_GERMAN), 1);
    EXPECT_EQ(exercises.GetGrammar(301, LANG_GERMAN), 0);
    EXPECT_EQ(FailureOf([&] { exercises.SelectExercise(301); }), "Layout 301 (French) not found!");
}

TEST(Exercises, FaceLiftPlacesPictureAndGrammarAtTheEdges)
{
    Settings().FaceLiftStyle = true;
    const auto at = [](int left, int top, int width, int height) { return TRect::Bounds(left, top, width, height); };
    const TRect none;
    const struct
    {
        TRect Picture, Grammar, PlacedPicture, PlacedGrammar;
        TSize Exercise;
    } cases[] = {
        {at(9, 0, 200, 400), none, at(571, 108, 289, 578), none, {473, 525}},
        {at(0, 9, 430, 100), none, at(0, 486, 860, 200), none, {762, 325}},
        {at(9, 0, 200, 0), none, at(9, 0, 200, 0), none, {762, 525}},
        {none, at(400, 0, 200, 500), none, at(640, 153, 200, 501), {542, 525}},
        {none, at(400, 0, 200, 530), none, at(640, 128, 200, 531), {542, 525}},
        {none, at(400, 0, 200, 560), none, at(640, 116, 200, 561), {542, 525}},
        {none, at(299, 0, 200, 99), none, at(90, 566, 200, 100), {762, 405}},
    };
    for (const auto& test : cases) {
        TExerciseLayout layout{{}, test.Grammar, test.Picture};
        layout.ArrangeFaceLift(test.Picture != none, test.Grammar != none);
        EXPECT_EQ(layout.Picture, test.PlacedPicture);
        EXPECT_EQ(layout.Grammar, test.PlacedGrammar);
        EXPECT_EQ(layout.Exercise, TRect::Bounds({90, 153}, test.Exercise));
    }
}

TEST(Exercises, AnswerQueriesByID)
{
    TExerciseCourse course(
        {ExerciseTable()
             .NamedRow({{"ID", 300},
                        {"EXTYPE", 3},
                        {"HEADLINE", "Tea"},
                        {"GRAMMARFEATURES", "50,99"},
                        {"DURATION", 120},
                        {"EXCATEGORY", 16},
                        {"EXLEVEL", 4},
                        {"OPTIONFLAGS", 32}})
             .NamedRow({{"ID", 301}, {"EXTYPE", 7}, {"GRAMMARFEATURES", "99,50"}, {"EXCATEGORY", 3}, {"EXLEVEL", 3}})
             .NamedRow({{"ID", 302}, {"EXTYPE", 3}, {"DURATION", -600}})});
    TExerciseInterface& exercises = ExerciseInterface();
    const auto caption = [&](int id, TCaptionSources sources, bool replaceEmpty) {
        return exercises.GetCaption(id, sources, replaceEmpty, false, LANG_ENGLISH);
    };
    EXPECT_EQ(caption(300, {csGrammar, csHeadline}, false), QString("Verbs («empty»)  •••  Tea"));
    EXPECT_EQ(caption(300, {csGrammar, csContent}, true), QString("Verbs  •••"));
    EXPECT_EQ(caption(299, csHeadline, true), QString("«unknown»"));
    EXPECT_EQ(exercises.GetHeadline(299), "?");

    Settings().DurationScale = "50%";
    EXPECT_EQ(exercises.GetDuration(300, 9), 60);
    EXPECT_EQ(exercises.GetDuration(301, 9), 9);
    // A damaged duration counts as none.
    EXPECT_EQ(exercises.GetDuration(302, 9), 9);
    Settings().DurationScale = "-30";
    EXPECT_EQ(exercises.GetDuration(300, 9), 9);
    Settings().DurationScale = "50%";
    EXPECT_EQ(exercises.GetCategoryIndex(300), 4);
    EXPECT_EQ(exercises.GetCategoryIndex(301), 7);
    EXPECT_EQ(exercises.GetLevelIndex(300), 3);
    EXPECT_EQ(exercises.GetLevelIndex(301), -1);

    EXPECT_EQ(exercises.GetExerciseClass(299), TExerciseClass());
    EXPECT_EQ(exercises.GetExerciseClass(300), (TExerciseClass{ExerciseClass::Written, ExerciseClass::Spoken}));
    Settings().NoSentenceRecognitionOnSolved = true;
    EXPECT_EQ(exercises.GetExerciseClass(300), ExerciseClass::Written);
    EXPECT_EQ(exercises.GetExerciseClass(301), ExerciseClass::Spoken);

    const auto withVerbs = [&](FeatureRank rank) {
        return exercises.GetExercisesWithFeature(50, FeatureKind::Grammar, rank).GetCommaText();
    };
    EXPECT_EQ(withVerbs(FeatureRank::Any), "300,301");
    EXPECT_EQ(withVerbs(FeatureRank::Main), "300");
    EXPECT_EQ(withVerbs(FeatureRank::Secondary), "301");
    EXPECT_EQ(exercises.GetExercisesOfTypes({TExerciseType::SentenceTraining}).GetCommaText(), "301");
    EXPECT_EQ(exercises.GetExercisesWithOptions(ExerciseOption::SentenceRecognition).GetCommaText(), "300");
    EXPECT_EQ(exercises.LoadExerciseData({299, 301}).size(), 1u);
}
