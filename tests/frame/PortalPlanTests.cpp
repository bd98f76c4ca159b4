// What the portal is told of the learner's place in the plan, and what the upload sends.

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "coursedata/course/PrjIF.h"
#include "frame/portal/PortalPlan.h"
#include "platform/core/Format.h"
#include "platform/core/Zip.h"
#include "support/plan/PlanCourse.h"

#include <gmock/gmock.h>

namespace {

// The compressed size that the archive's central directory gives its first member.
std::uint32_t FirstCompressedSize(const std::string& zip)
{
    const std::size_t entry = zip.find("PK\x01\x02");
    if (entry == std::string::npos || entry + 24 > zip.size())
        return 0;
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = size << 8 | static_cast<unsigned char>(zip[entry + 20 + std::size_t(i)]);
    return size;
}

// A zlib stream without its two-byte header and four-byte check sum is the raw deflate stream of a zip member.
constexpr std::size_t ZlibFrame = 6;

class PortalPlan : public testing::Test
{
protected:
    PortalPlan()
    {
        host_.Plan = &plan_;
        TPlanCourse::Build(plan_, Folder(10, R"(NAME="Unit one")", Exercises(GrammarExercise, 1)) + WordFolders());
    }

    QString Key() const { return QString::fromStdString(ProjectInterface().GetProjectKey()); }
    int Language(TLanguage language) const { return int(language) & 127; }

    const TPlanCourse course_{2, 5};
    TMemoryPlanHost host_;
    TSagiPlan plan_{host_};
};

TEST_F(PortalPlan, ExpandsOnlyAddressesThatAskForTheQuery)
{
    const TPlanNode* exercise = plan_.FindNodeByID(GrammarExercise);
    ASSERT_NE(exercise, nullptr);
    const QString path = GetNodePath(exercise, 0);
    EXPECT_EQ(path.count(" | "), 2);
    EXPECT_TRUE(path.contains("Unit one | "));

    EXPECT_EQ(ExpandPortalUrl("https://portal.example/news", exercise), "https://portal.example/news");
    const QString expanded = ExpandPortalUrl("https://portal.example/news?", exercise);
    EXPECT_TRUE(expanded.startsWith(Format("https://portal.example/news?REG=%s&LANG=%d&CRS=%d&PATH=", Key(),
                                           Language(ProjectInterface().GetTranslationLanguage()),
                                           Language(ProjectInterface().GetCourseLanguage()))))
        << expanded.toStdString();
    EXPECT_TRUE(expanded.contains("&PATH=") && expanded.contains("Unit%20one%20%7C%20")) << expanded.toStdString();
    EXPECT_TRUE(ExpandPortalUrl("https://portal.example/?", nullptr).endsWith("&PATH="));

    Settings().InternetMenuDefaultParams = "user=%4:d";
    FrameState().PortalUserID = 41;
    EXPECT_EQ(ExpandPortalUrl("https://portal.example/a?b=1&", nullptr), "https://portal.example/a?b=1&user=41");
}

TEST_F(PortalPlan, TellsThePortalPageTheCoursesResults)
{
    TPlanNode& course = *plan_.GetFirstPlanNode();
    course.Proxy.Elapsed = 75;
    course.Proxy.ContentResultCount = 4;
    course.Proxy.ContentResultSum = 310;
    EXPECT_EQ(BuildPortalQuery(plan_), Format("REG=%s&LANG=%d&CRS=%d&EL=75&RC=4&RS=310", Key(),
                                              Language(ProjectInterface().GetTranslationLanguage()),
                                              Language(ProjectInterface().GetCourseLanguage())));
}

TEST_F(PortalPlan, UploadsThePlanAsOneZippedItem)
{
    const TZipArchive archive = TZipArchive::Read(BuildUploadArchive(plan_));
    ASSERT_EQ(archive.Members().size(), 1u);
    EXPECT_EQ(archive.Members()[0].Name, "SagiPlan.xml");
    EXPECT_THAT(archive.Members()[0].Bytes, testing::HasSubstr(Format(R"(ID="%d")", GrammarExercise).toStdString()));
}

TEST_F(PortalPlan, PacksThePlanAsSmallAsZlibCan)
{
    const std::string zip = BuildUploadArchive(plan_);
    const TZipArchive archive = TZipArchive::Read(zip);
    const std::string& document = archive.Members()[0].Bytes;
    const std::size_t best = Deflate(document, 9).size() - ZlibFrame;
    ASSERT_LT(best, Deflate(document, 6).size() - ZlibFrame); // else the plan cannot tell the levels apart
    EXPECT_EQ(FirstCompressedSize(zip), best);
}

} // namespace
