#include "coursedata/settings/CourseProperties.h"

#include "base/VekClasses.h"
#include "base/program/CourseSettings.h"
#include "base/program/MessageLog.h"
#include "base/program/RunOptions.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/settings/PropDefs.h"
#include "coursedata/settings/PropertyTrustees.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "support/common/Folders.h"
#include "support/common/Printers.h"

#include <gmock/gmock.h>

using testing::StartsWith;
using testing::ThrowsMessage;

namespace {

// Single quotes stand for double ones.
const TCourseSettings& Read(QString options, const TCourseContext& context = {})
{
    ResetCourseSettings();
    const auto trustee = CreateCourseTrustee();
    trustee->LoadValues(options.replace(u'\'', u'"'));
    ReadCourseProperties(*trustee, context);
    return Settings();
}

} // namespace

TEST(CourseProperties, ACourseThatSetsNothingGetsTheDefaults)
{
    EXPECT_EQ(CreateCourseTrustee()->Properties().size(), 445U);
    const TCourseSettings& settings = Read("");
    EXPECT_TRUE(settings.Help && settings.PersistentState && settings.NotStartStyleGroup);
    EXPECT_FALSE(settings.FaceLiftStyle || settings.FilterPaneEnabled || settings.SagiPlanUpload);
    EXPECT_EQ(settings.BaseRegistryKey, R"(\Software\Brightfold)");
    EXPECT_EQ(settings.InterfaceLanguage, LANG_NONE);
    EXPECT_EQ(settings.GlobalResultRange, "[0..50|50..80|80..100]");
}

TEST(CourseProperties, CopiesAndConvertsValues)
{
    const TScopedValue fresh(RunOptions().FreshStart, true);
    const TCourseSettings& settings =
        Read("TestMode='0' NoLogo='1' VT='yes' Help='' FolderItemLimit='31' InterfaceLanguage='german' "
             "SplashTextColor='$FF0000' "
             "InternetMenuEntry9='Сайт' WaveCompartment1='a.wav' BranchSelectionItems='A b,3|C,-4' "
             "ExamGoodComments='501'");
    EXPECT_TRUE(settings.NoLogo && settings.VT);
    EXPECT_FALSE(settings.TestMode || settings.Help || settings.PersistentState);
    EXPECT_EQ(settings.FolderItemLimit, 30);
    EXPECT_EQ(settings.InterfaceLanguage, LANG_GERMAN);
    EXPECT_EQ(settings.SplashTextColor, clBlue);
    EXPECT_EQ(settings.InternetMenuEntries.back(), "Сайт");
    EXPECT_EQ(settings.WaveCompartments.front(), "a.wav");
    EXPECT_EQ(settings.BranchList, (std::vector<TBranch>{{"A b", 3}, {"C", -4}}));
    EXPECT_TRUE(CommentList().HasKey("ExamGoodComments"));
    EXPECT_THAT([] { Read("BranchSelectionItems='A,1|B,x'"); },
                ThrowsMessage<EConvertError>(StartsWith("BranchSelectionItems: 'x' is not a valid integer")));
    EXPECT_THAT([] { Read("HelpPath='%d.chm'"); }, ThrowsMessage<EConvertError>(StartsWith("HelpPath: ")));
}

TEST(CourseProperties, TheStyleDecidesSchemeSizeAndPictures)
{
    const struct
    {
        const char* Options;
        TCourseContext Context;
        ColorScheme Scheme;
        int Width;
        bool Docked;
        const char* Picture;
    } cases[] = {
        {"", {.Release = 13}, ColorScheme::Default, 800, false, "GPC_%.3d.JPG"},
        {"", {.WorkAreaWidth = 800, .FixedFrameWidth = 3}, ColorScheme::Default, 794, false, "GPC_%.3d.JPG"},
        {"SpecialStyle='True'", {.Release = 14}, ColorScheme::FaceLift, 860, true, "GPC_%.3d.JPG"},
        {"BrisolStyle='True' DockedContentFormClientWidth='700'", {}, ColorScheme::Kellith, 700, true, "GPC_%.3d.JPG"},
        {"KellithStyle='True' VT='True' DefaultPictTemplate='own'", {}, ColorScheme::Kellith, 760, false, "own"},
        {"AndavoStyle='True' StartStyle='True'", {}, ColorScheme::Andavo, 800, false, "G_AL_%.3d.PNG"},
        {"MorvaneStyle='True' StartStyle='True'", {}, ColorScheme::Morvane, 800, false, "GPC_SY_%.3d.JPG"},
    };
    for (const auto& [options, context, scheme, width, docked, picture] : cases) {
        const TCourseSettings& settings = Read(options, context);
        EXPECT_EQ(std::tuple(CurrentColorScheme(), settings.ContentClientWidth, settings.SagiPlanDocked,
                             settings.DefaultPictTemplate),
                  std::tuple(scheme, width, docked, picture))
            << options;
    }
}

TEST(CourseProperties, WarnsOfEmptyHelpContextsButNotOfAStar)
{
    QStringList lines;
    SetLogSink([&](const QString& text, std::int64_t, LogKind) { lines << text; });
    const TScopeExit removeSink([] { SetLogSink({}); });
    const TCourseSettings& settings = Read("HelpContextTest='*' HelpContextExam='exam.htm'");
    EXPECT_EQ(settings.HelpContextTest, "");
    EXPECT_EQ(settings.HelpContextExam, "exam.htm");
    EXPECT_EQ(lines.size(), 35);
    EXPECT_TRUE(lines.contains(R"(Help context "HelpContextDialog" is empty!)"));
}

TEST(CourseProperties, PlacesHelpAndProfilesBesideTheCourseProgram)
{
    const TTempFolder folder;
    const TScopedValue run(RunOptions(), {.Tagged = true, .CourseExecutable = folder.Path("Course.exe")});
    EXPECT_EQ(Read("").HelpFilePattern, folder.Path("Course_%s.chm"));
    EXPECT_EQ(Read(R"(HelpPath='%sHelp\Guide_%%s.chm')").HelpFilePattern, folder.Path("Help/Guide_%s.chm"));
    EXPECT_TRUE(folder.Names().isEmpty());

    EXPECT_EQ(Read("Transportable='True'", {.ProjectKey = "K1"}).PortableFolder, folder.Path("SagiPlan/K1") + "/");
    EXPECT_TRUE(DirectoryExists(Settings().PortableFolder));
    Read("Transportable='True'", {.ProjectKey = "../out"});
    EXPECT_EQ(folder.Names().join(u' '), "SagiPlan");
}
