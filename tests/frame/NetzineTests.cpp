// The web magazine's window on pages of a container.

#include "frame/magazine/BagProtocol.h"
#include "frame/magazine/Netzine.h"
#include "platform/browser/WebView.h"
#include "support/common/WaitFor.h"
#include "support/containers/OpenCourse.h"

#include <QTest>

#include <memory>

#include <gmock/gmock.h>

namespace {

class Netzine : public testing::Test
{
protected:
    Netzine()
        : course_(TContainerWriter()
                      .Add("PAGE.HTM", "<html><body><img src='PIC.SVG'><script>document.title = location.hash;"
                                       "</script></body></html>")
                      .Add("OPENER.HTM", "<html><body onload=\"window.open('bag:/PAGE.HTM')\"></body></html>")
                      .Add("PIC.SVG", "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>"))
    {
        PrepareBrowser();
        RegisterBagProtocol();
    }

    // Counts the loads from the first page on.
    void CountLoads()
    {
        window_.View()->OnLoaded = [this](bool ok) { loads_ += ok ? 1 : 0; };
    }

    const TOpenCourse course_;
    TNetzineForm window_;
    int loads_ = 0;
};

TEST_F(Netzine, ShowsAContainersPageWithItsFragmentOnceForTheSameName)
{
    window_.ShowDocument("Headline", "PAGE.HTM#7");
    ASSERT_NE(window_.View(), nullptr);
    CountLoads();
    ASSERT_TRUE(WaitFor([&] { return loads_ == 1; }));
    EXPECT_EQ(window_.View()->Url(), QUrl("bag:/PAGE.HTM#7"));
    EXPECT_EQ(window_.View()->Title(), "#7");
    EXPECT_EQ(window_.windowTitle(), "Headline");

    window_.SetDocument("PAGE.HTM#7");
    window_.SetDocument("");
    ASSERT_TRUE(WaitFor([&] { return loads_ == 2; }));
    EXPECT_EQ(window_.View()->Url(), QUrl("about:blank"));
    EXPECT_EQ(window_.Document(), "");
}

TEST_F(Netzine, ClosesWhenThePageAsksForANewWindow)
{
    window_.CloseOnNewWindow = true;
    window_.ShowDocument("Opener", "OPENER.HTM");
    ASSERT_TRUE(window_.isVisible());
    EXPECT_TRUE(WaitFor([&] { return !window_.isVisible(); }));
}

TEST_F(Netzine, ClosesOnEscapeAlsoWhileThePageHasTheFocus)
{
    window_.ShowDocument("Headline", "PAGE.HTM");
    CountLoads();
    ASSERT_TRUE(WaitFor([&] { return loads_ == 1; }));
    QWidget* page = window_.View()->Widget();
    QWidget* target = page->focusProxy() ? page->focusProxy() : page;
    target->setFocus();
    ASSERT_TRUE(WaitFor([&] { return target->hasFocus(); }));
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !window_.isVisible(); }));
}

// The plan stays on top on a small screen. A page that the learner opens shows above it, and above nothing once the
// plan is gone. A bubble of hints, which the window system keeps above all, hides no page, and keeps none above the
// learner's other programs.
TEST_F(Netzine, ShowsAboveAWindowOfOursThatStaysOnTop)
{
    {
        QWidget bubble(nullptr, Qt::ToolTip | Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint);
        bubble.show();
        window_.ShowDocument("Headline", "PAGE.HTM");
        EXPECT_FALSE(window_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        window_.hide();
    }
    auto onTop = std::make_unique<QWidget>(nullptr, Qt::WindowStaysOnTopHint);
    onTop->show();
    window_.ShowDocument("Headline", "PAGE.HTM");
    EXPECT_TRUE(window_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    window_.hide();
    onTop.reset();
    window_.ShowDocument("Headline", "PAGE.HTM");
    EXPECT_TRUE(window_.isVisible());
    EXPECT_FALSE(window_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace
