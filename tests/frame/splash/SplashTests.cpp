// The start picture: on a real X display a thread of its own draws its logo, off the screen a timer does.

#include "base/images/ImageMod.h"
#include "base/images/SharedImage.h"
#include "base/program/CourseSettings.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/CourseData.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/settings/CourseProperties.h"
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

// The application a start picture needs, made as the Player makes it.
class TPlayerApplication
{
public:
    TPlayerApplication() : application_(Prepared(argc_), argv_) {}

private:
    static int& Prepared(int& argc)
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return argc;
    }

    int argc_ = 1;
    char name_[7] = "Player";
    char* argv_[2] = {name_, nullptr};
    TApplication application_;
};

// A small course with its logo's pictures loaded.
struct TCourseWithLogo
{
    TCourseWithLogo() { images.LoadLogoImages(); }

    const TSmallCourse course;
    TImageModule images;
};

} // namespace

// While the course opens, the main thread paints nothing for long stretches: the logo keeps turning all the same.
TEST(Splash, TheLogoTurnsWhileTheMainThreadIsBusy)
{
    const TDesktop desktop;
    const TPlayerApplication application;
    const TCourseWithLogo course;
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

// The picture casts a shadow to its right and below it on whatever the screen shows there: here a green desktop, which
// the shadow darkens, while the course's picture is the grey of one without a picture. The window takes both.
TEST(Splash, CastsAShadowOnTheScreenBeneath)
{
    const TDesktop desktop;
    const TTempFolder folder;
    constexpr QRgb green = qRgb(0, 255, 0);
    QImage ground(UsualScreen.Size.Width, UsualScreen.Size.Height, QImage::Format_RGB32);
    ground.fill(green);
    ASSERT_TRUE(ground.save(folder.Path("ground.png")));
    // It sets the root window's picture, and ends with 1 all the same.
    TChildProcess({"display", "-window", "root", folder.Path("ground.png")}).WaitForExit();
    const TPlayerApplication application;
    const TCourseWithLogo course;
    Settings().NoLogo = true;

    const QImage picture = TSplashWindow("Title").grab().toImage();
    // From inside the grey picture outwards: the pixels behind it are the green, darkened, lighter outwards.
    const auto isShadowAfterGrey = [&](QPoint from, QPoint step) {
        std::vector<QRgb> pixels;
        for (QPoint at = from; picture.rect().contains(at); at += step)
            pixels.push_back(picture.pixel(at));
        const auto edge = std::ranges::find_if(pixels, [](QRgb pixel) { return qRed(pixel) != qGreen(pixel); });
        const auto isGreen = [](QRgb pixel) { return qRed(pixel) == 0 && qBlue(pixel) == 0; };
        return edge != pixels.begin() && edge != pixels.end() && isGreen(*edge) && isGreen(pixels.back()) &&
               qGreen(*edge) < qGreen(pixels.back()) && qGreen(pixels.back()) < 255;
    };
    EXPECT_TRUE(isShadowAfterGrey({10, 100}, {1, 0}));
    EXPECT_TRUE(isShadowAfterGrey({100, 10}, {0, 1}));
}

// At scale two the logo fills its place as at scale one: the white disc of its background reaches near the place's
// right and bottom edges, over the grey picture of a course without one. Off the screen a timer draws the logo into the
// window's own painting, from the same pictures that the thread shows.
TEST(Splash, TheWholeLogoShowsAtScaleTwo)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    const TPlayerApplication application;
    const TCourseWithLogo course;
    constexpr int logoSize = 96;
    constexpr int centre = logoSize / 2;
    constexpr int edge = centre + 43; // on the disc, outside the turning arc
    ASSERT_EQ(SharedBitmap(SharedImage::LogoBackground).Width(), logoSize);
    // Where a course puts them when it does not say.
    Settings().SplashLogoX = 160;
    Settings().SplashLogoY = 294;
    Settings().SplashTextTop = 212;

    TSplashWindow splash("Title");
    splash.show();
    const QPoint logo = QPoint(Settings().SplashLogoX, Settings().SplashLogoY) - QPoint(centre, centre);
    const auto isWhite = [](QRgb pixel) { return qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235; };
    // The logo fades in: wait until the disc is white near its right and bottom edges, in the picture's own pixels.
    EXPECT_TRUE(WaitFor([&] {
        const QImage picture = splash.grab().toImage();
        if (picture.devicePixelRatio() != 2)
            return false;
        for (int along = centre - 8; along <= centre + 8; along += 4)
            if (!isWhite(picture.pixel((logo.x() + edge) * 2, (logo.y() + along) * 2)) ||
                !isWhite(picture.pixel((logo.x() + along) * 2, (logo.y() + edge) * 2)))
                return false;
        return true;
    }));
}

// The sample course's three lines of text end above its logo, which would otherwise hide their lowest pixels.
TEST(Splash, TheSampleCoursesTextStandsClearOfItsLogo)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const TPlayerApplication application;
    TGlobalBaggage baggage;
    baggage.Open(BuildPath("sample/COURSE.BAG"));
    TCourseData course;
    course.OpenProject();
    ReadCourseProperties(*ProjectInterface().GetOptions(), {});
    TImageModule images;
    images.LoadLogoImages();
    Settings().NoLogo = true; // only the picture with its text

    TSplashWindow splash(ProjectInterface().GetTitle());
    const QImage picture = splash.grab().toImage();
    const TBitmap& background = SharedBitmap(SharedImage::LogoBackground);
    const QRect logo(Settings().SplashLogoX - background.Width() / 2, Settings().SplashLogoY - background.Height() / 2,
                     background.Width(), background.Height());
    ASSERT_TRUE(picture.rect().contains(logo));
    int dark = 0;
    for (int y = logo.top(); y <= logo.bottom(); ++y)
        for (int x = logo.left(); x <= logo.right(); ++x)
            dark += qGray(picture.pixel(x, y)) < 160;
    EXPECT_EQ(dark, 0);
}
