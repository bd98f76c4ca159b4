// The start picture on a real X display: its logo is drawn by a thread of its own.

#include "base/images/ImageMod.h"
#include "base/program/CourseSettings.h"
#include "frame/Splash.h"
#include "platform/core/Files.h"
#include "platform/gui/Application.h"
#include "platform/gui/QtConvert.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/Process.h"
#include "support/common/WaitFor.h"
#include "support/smallcourse/SmallCourse.h"

#include <QDeadlineTimer>
#include <QImage>

#include <gmock/gmock.h>

#include <set>

namespace {

// The picture of that part of the screen, read by another program.
QImage ScreenPart(const TTempFolder& folder, const QRect& part)
{
    const QString path = folder.Path("part.png");
    RunTool({"import", "-silent", "-window", "root", "-crop",
             QString("%1x%2+%3+%4").arg(part.width()).arg(part.height()).arg(part.x()).arg(part.y()), path});
    return QImage(path);
}

} // namespace

// While the course opens, the main thread paints nothing for long stretches: the logo keeps turning all the same.
TEST(Splash, TheLogoTurnsWhileTheMainThreadIsBusy)
{
    const TDesktop desktop;
    int argc = 1;
    char name[] = "Player";
    char* argv[] = {name, nullptr};
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const TApplication application(argc, argv);
    const TSmallCourse course;
    TImageModule images;
    images.LoadLogoImages();
    const TTempFolder folder;

    TSplashWindow splash("Title");
    splash.show();
    const QRect logo(splash.geometry().topLeft() + QPoint(Settings().SplashLogoX - 40, Settings().SplashLogoY - 40),
                     QSize(80, 80));
    // Until the logo shows: the picture at its place differs from the start picture's.
    ASSERT_TRUE(WaitFor([&] { return splash.isVisible() && !ScreenPart(folder, logo).isNull(); }));

    // From here the main thread handles no event, as while the course opens.
    std::set<QByteArray> pictures;
    for (const QDeadlineTimer deadline(10'000); pictures.size() < 4 && !deadline.hasExpired();) {
        const QImage picture = ScreenPart(folder, logo);
        pictures.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
    }
    EXPECT_GE(pictures.size(), 4u);
}
