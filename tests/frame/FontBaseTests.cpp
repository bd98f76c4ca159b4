#include "frame/fonts/FontBase.h"
#include "platform/core/Files.h"
#include "support/containers/OpenCourse.h"

#include <gmock/gmock.h>

namespace {

std::string DejaVuSans()
{
    return ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

} // namespace

TEST(FontBase, InstallsOnlyWhatTheSystemLacks)
{
    const TOpenCourse course(TContainerWriter().Add("FACE.TTF", DejaVuSans()));
    ASSERT_TRUE(IsFontPresent("DejaVu Sans", 0));
    EXPECT_TRUE(IsFontPresent("dejavu sans", EmbeddedBold));
    EXPECT_FALSE(IsFontPresent("DejaVu Sans", EmbeddedUnderline));

    InstallFonts({{.Name = "DejaVu Sans", .Data = DejaVuSans()}, {.Name = {}, .ItemName = "MISSING.TTF"}});
    EXPECT_TRUE(InstalledFonts().empty());

    // A face that the system lacks is installed from the container, in list order.
    InstallFonts({{.Name = "Course Sans", .ItemName = "FACE.TTF"}, {.Name = "Course Sans", .Data = DejaVuSans()}});
    ASSERT_EQ(InstalledFonts().size(), 2u);
    EXPECT_EQ(InstalledFonts()[0].ItemName, "FACE.TTF");
}

TEST(FontBase, RefusesAMissingItemOrMissingDataAfterInstallingWhatCameFirst)
{
    const TOpenCourse course;
    const auto before = InstalledFonts().size();
    EXPECT_THAT(
        [] {
            InstallFonts({{.Name = "First Sans", .Data = DejaVuSans()}, {.Name = "X", .ItemName = "GONE.TTF"}});
        },
        testing::ThrowsMessage<Exception>(testing::HasSubstr("InstallFonts: File GONE.TTF is missing!")));
    EXPECT_EQ(InstalledFonts().size(), before + 1);
    EXPECT_THAT([] { InstallFonts({{.Name = "Other Sans"}}); },
                testing::ThrowsMessage<Exception>(testing::HasSubstr("InstallFonts: Data for Other Sans is missing!")));
}
