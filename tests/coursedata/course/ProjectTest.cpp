#include "base/TextSettings.h"
#include "base/program/LearnerOptions.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/settings/PropertyTrustees.h"
#include "platform/core/ScopeExit.h"
#include "support/smallcourse/SmallCourse.h"

TEST(Project, ReadsItsRecordAndFindsUnits)
{
    TSmallCourse course(
        {ProjectTable({{"RELEASE", 40000}, {"ACTIVATOR", "Computer"}, {"OPTIONS", "FolderItemLimit = \"12\""}})});
    const TProjectInterface& project = ProjectInterface();
    EXPECT_EQ(project.GetTitle(), QString("Английский"));
    EXPECT_EQ(project.GetSeries(), "");
    EXPECT_EQ(project.GetActivator(), "Computer");
    EXPECT_EQ(project.GetProjectKey(), "ABC_-25536_17");
    EXPECT_EQ(project.GetOptions()->GetValue("FolderItemLimit").AsInteger(), 12);

    EXPECT_EQ(project.GetUnitProperty(12, 0, "name"), "first");
    EXPECT_EQ(project.GetUnitProperty(12, 5, "name"), "second");
    EXPECT_EQ(project.FindUnit(12, 6), nullptr);
    EXPECT_EQ(project.GetUnitProperty(5, 1, "ID"), "5");
    EXPECT_EQ(project.FindUnit(5, 4), nullptr);
    EXPECT_EQ(project.FindUnit(1, 0), project.GetCourse());
}

TEST(Project, ReadsTheCourseStructureFromAnyKindOfBlob)
{
    for (const Column& courseColumn : {Column::Memo("COURSE"), Column::Blob("COURSE"), Column::Bytes("COURSE")}) {
        TOpenCourse course(TContainerWriter().Add(
            TTableWriter("_PRJ", {Column::Integer("ID"), Column::Memo("TITLE"), Column::Memo("PRODUCTCODE"),
                                  Column::Integer("COURSELANGUAGE"), Column::Memo("TRANSLATIONLANGUAGES"),
                                  Column::Memo("VIDEOSTILL"), courseColumn, Column::Memo("OPTIONS")})
                .NamedRow(
                    {{"ID", 3}, {"COURSE", std::string("<?xml?>\n<course ID=\"1\">\n<e ID=\"12\"/>\n</course>")}})));
        TCourseData data;
        TProjectInterface& project = ProjectInterface();
        project.Open(false);
        project.Select(0, false);
        EXPECT_NE(project.FindUnit(12, 1), nullptr) << courseColumn.Name.toStdString() << int(courseColumn.Type);
    }
}

TEST(Project, ChoosesTheTranslationLanguage)
{
    TSmallCourse course;
    TProjectInterface& project = ProjectInterface();
    EXPECT_EQ(project.GetTranslationLanguage(), LANG_FRENCH);
    EXPECT_EQ(project.GetTranslationLanguageSet(), (std::set{LANG_GERMAN, LANG_FRENCH}));

    project.SetTranslationLanguage(LANG_JAPANESE);
    project.SetTranslationLanguage(LANG_GERMAN);
    project.Reload(false);
    EXPECT_EQ(project.GetTranslationLanguage(), LANG_GERMAN);
    EXPECT_EQ(TextSettings().TextLanguage, LANG_JAPANESE);

    project.CourseAsTranslationLanguage = true;
    EXPECT_EQ(project.GetTranslationLanguage(), LANG_ENGLISH);
}

TEST(Project, KnowsNoLanguagesUntilTheFirstSelection)
{
    TOpenCourse course(TContainerWriter().Add(ProjectTable()));
    TCourseData data;
    TProjectInterface& project = ProjectInterface();
    project.Open(false);
    project.Reload(false);
    EXPECT_EQ(project.GetProjectID(), 17);
    EXPECT_EQ(project.GetCourseLanguage(), LANG_NONE);
    EXPECT_EQ(project.GetTranslationLanguage(), LANG_NONE);
    project.Select(0, false);
    EXPECT_EQ(project.GetCourseLanguage(), LANG_ENGLISH);
    EXPECT_EQ(project.GetTranslationLanguage(), LANG_FRENCH);
}

TEST(Project, ACourseWithoutItsTableHasNoProjectAndSaysWhichTableIsMissing)
{
    TOpenCourse course(TContainerWriter().Add(TextTable()));
    TCourseData data;
    TProjectInterface& project = ProjectInterface();
    project.Open(true);
    project.Select(0, true);
    EXPECT_EQ(project.GetProjectID(), 0);
    EXPECT_EQ(project.GetProjectKey(), "_0_0");
    EXPECT_EQ(FailureOf([&] { project.Reload(false); }), "TATable not active (_PRJ.ADB)!");
}

TEST(Project, WithoutTranslationsTheCourseLanguageServes)
{
    TSmallCourse course({ProjectTable({{"TRANSLATIONLANGUAGES", ""}})});
    EXPECT_EQ(ProjectInterface().GetTranslationLanguage(), LANG_ENGLISH);
}

TEST(Project, AnUnknownSettingIsShownOnlyToAuthorsAndTheCourseStillOpens)
{
    for (const bool tagged : {false, true}) {
        TOpenCourse course(
            TContainerWriter().Add(ProjectTable({{"OPTIONS", "Nonsense = \"1\"\r\nFolderItemLimit = \"12\""}})));
        course.Tagged = tagged;
        TMessageBoxLog boxes;
        TCourseData data;
        data.OpenProject();
        EXPECT_EQ(boxes.Texts.size(), tagged ? 0 : 1);
        EXPECT_EQ(ProjectInterface().GetProjectID(), 17);
    }
}

TEST(Project, NotifiesInOrderAndHasNoRecordAfterAFailure)
{
    TSmallCourse course;
    TProjectInterface& project = ProjectInterface();
    std::vector<int> calls;
    const int first = 0, second = 0;
    project.AttachNotify(&first, [&](const TNotification& note) { calls.push_back(100 + note.ID); });
    project.AttachNotify(&second, [&](const TNotification& note) { calls.push_back(200 + note.ID); });
    project.Reload(true);
    project.DetachNotify(&first);
    project.Clear(true);
    project.Select(0, false);
    project.Close();
    EXPECT_EQ(calls, (std::vector{117, 217, 200}));

    course.Patch(TContainerWriter().Add(ProjectTable({{"COURSE", "no XML"}})));
    project.Open(false);
    EXPECT_THROW(project.Select(0, true), Exception);
    EXPECT_EQ(project.GetProjectID(), 0);
    EXPECT_EQ(project.GetOptions(), nullptr);
}

TEST(MediaNames, PreferWhatTheCourseHolds)
{
    TOpenCourse course(TContainerWriter().Add("ONLY.MP3", "x").Add("BOTH.MP3", "x").Add("BOTH.OGG", "x"));
    EXPECT_EQ(BuildMediaFileName("clip@1.5", ".wav"), GetBaggageDir() + "clip.wav@1.5");
    EXPECT_EQ(BuildMediaFileName("a.ogg", ".wav"), GetBaggageDir() + "a.ogg");
    EXPECT_EQ(ResolveAudioFileName("only", ".wav"), "only.mp3");
    EXPECT_EQ(ResolveAudioFileName("/course.v2/other", ".wav"), "/course.v2/other.wav");
    EXPECT_EQ(ChooseAudioVariant("only.ogg"), "only.mp3");
    EXPECT_EQ(ChooseAudioVariant("both.ogg"), "both.ogg");
    const TScopeExit restore([tutorMode = LearnerOptions().TutorMode] { LearnerOptions().TutorMode = tutorMode; });
    LearnerOptions().TutorMode = tmAudio;
    EXPECT_EQ(ChooseAudioVariant("both.ogg"), "both.mp3");
    EXPECT_EQ(ChooseAudioVariant("other.ogg"), "other.ogg");
}
