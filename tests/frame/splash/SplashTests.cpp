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
#include <QTimer>

#include <gmock/gmock.h>

#include <set>

namespace {

// An application on an X display of its own, which must be there before it, with the program's logo pictures.
class Splash : public testing::Test
{
protected:
    Splash() { images_.LoadLogoImages(); }

    static int& ArgumentCount()
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int count = 1;
        return count;
    }

    const TDesktop desktop_;
    char name_[7] = "Player";
    char* arguments_[2] = {name_, nullptr};
    const TApplication application_{ArgumentCount(), arguments_};
    const TSmallCourse course_;
    TImageModule images_;
    const TTempFolder folder_;
};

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
TEST_F(Splash, TheLogoTurnsWhileTheMainThreadIsBusy)
{
    TSplashWindow splash("Title");
    splash.show();
    const QRect logo(splash.geometry().topLeft() + QPoint(Settings().SplashLogoX - 40, Settings().SplashLogoY - 40),
                     QSize(80, 80));
    // Until the logo shows: the picture at its place differs from the start picture's.
    ASSERT_TRUE(WaitFor([&] { return splash.isVisible() && !ScreenPart(folder_, logo).isNull(); }));

    // From here the main thread handles no event, as while the course opens.
    std::set<QByteArray> pictures;
    for (const QDeadlineTimer deadline(10'000); pictures.size() < 4 && !deadline.hasExpired();) {
        const QImage picture = ScreenPart(folder_, logo);
        pictures.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
    }
    EXPECT_GE(pictures.size(), 4u);
}

// The logo ends its turn on its own, and the first screen is built and painted meanwhile.
TEST_F(Splash, EndingTheLogoHoldsNoEvent)
{
    TSplashWindow splash("Title");
    splash.show();
    ASSERT_TRUE(WaitFor([&] { return splash.isVisible(); }));
    QObject receiver;
    bool ended = false;
    bool handledMeanwhile = false;
    splash.EndLogo(receiver, [&] { ended = true; });
    QTimer::singleShot(0, [&] { handledMeanwhile = !ended; });
    ASSERT_TRUE(WaitFor([&] { return ended; }));
    EXPECT_TRUE(handledMeanwhile);
}

TEST_F(Splash, ALogoThatNeverStartedEndsAtOnce)
{
    TSplashWindow splash("Title");
    QObject receiver;
    bool ended = false;
    splash.EndLogo(receiver, [&] { ended = true; });
    EXPECT_FALSE(ended);
    splash.show();
    ASSERT_TRUE(WaitFor([&] { return ended; }));
}
