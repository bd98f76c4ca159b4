// The web magazine's window on pages of a container.

#include "frame/magazine/BagProtocol.h"
#include "frame/magazine/Netzine.h"
#include "platform/browser/WebView.h"
#include "support/common/WaitFor.h"
#include "support/containers/OpenCourse.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
                      .Add("BYE.HTM", "<html><body><p><a class='x' href='#'>Hidden</a></p><p>Bye!</p>"
                                      "<a href='#' onclick='window.close(); return false;'>OK</a>"
                                      "<style>.x { display: none; }</style></body></html>")
                      .Add("CHOICE.HTM", "<html><body><a href='#'>Yes</a> <a href='#'>No</a></body></html>")
                      .Add("EMPTY.HTM", "")
                      .Add("PIC.SVG", "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>"))
    {
        PrepareBrowser();
        RegisterBagProtocol();
    }

    // Counts the loads from the first page on, after what the window itself does with each.
    void CountLoads()
    {
        window_.View()->OnLoaded = [this, own = window_.View()->OnLoaded](bool ok) {
            own(ok);
            loads_ += ok ? 1 : 0;
        };
    }

    QWidget* FocusPage()
    {
        QWidget* page = window_.View()->Widget();
        QWidget* target = page->focusProxy() ? page->focusProxy() : page;
        target->setFocus();
        return WaitFor([&] { return target->hasFocus(); }) ? target : nullptr;
    }

    QString Evaluate(const QString& script)
    {
        std::optional<QString> value;
        window_.View()->RunScript(script, [&](const QVariant& result) { value = result.toString(); });
        static_cast<void>(WaitFor([&] { return value.has_value(); }));
        return value.value_or(QString());
    }

    QString FocusedElement()
    {
        return Evaluate("document.activeElement === document.body ? 'BODY' : document.activeElement.textContent");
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
    QWidget* target = FocusPage();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !window_.isVisible(); }));
}

// An item that the containers lack gets the browser's own error page, an empty one an empty page, and the window goes
// on to the next page.
TEST_F(Netzine, ShowsTheBrowsersErrorForAMissingItem)
{
    std::vector<bool> loads;
    window_.ShowDocument("Missing", "MISSING.HTM");
    window_.View()->OnLoaded = [&, own = window_.View()->OnLoaded](bool ok) {
        own(ok);
        loads.push_back(ok);
    };
    ASSERT_TRUE(WaitFor([&] { return loads.size() == 1; }));
    EXPECT_FALSE(loads[0]);
    EXPECT_EQ(window_.View()->Url(), QUrl("bag:/MISSING.HTM"));
    EXPECT_EQ(Evaluate("document.body.innerText.trim().length > 0"), "true");

    window_.ShowDocument("Empty", "EMPTY.HTM");
    ASSERT_TRUE(WaitFor([&] { return loads.size() == 2; }));
    EXPECT_TRUE(loads[1]);
    EXPECT_EQ(Evaluate("document.body.innerHTML"), "");

    window_.ShowDocument("Headline", "PAGE.HTM#3");
    ASSERT_TRUE(WaitFor([&] { return loads.size() == 3; }));
    EXPECT_TRUE(loads[2]);
    EXPECT_EQ(window_.View()->Title(), "#3");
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

// A farewell page's only link is chosen with Return, as the OK of a message box; of two the learner picks one.
TEST_F(Netzine, FocusesThePagesOnlyLinkWhereAsked)
{
    window_.FocusesSoleChoice = true;
    window_.ShowDocument("Bye", "BYE.HTM");
    CountLoads();
    ASSERT_TRUE(WaitFor([&] { return loads_ == 1; }));
    EXPECT_EQ(FocusedElement(), "OK");
    QWidget* target = FocusPage();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return !window_.isVisible(); }));

    window_.ShowDocument("Choice", "CHOICE.HTM");
    ASSERT_TRUE(WaitFor([&] { return loads_ == 2; }));
    EXPECT_EQ(FocusedElement(), "BODY");
}

// The exercise's link shows the magazine's window again on the page that it kept: Return follows none of its links.
TEST_F(Netzine, ChoosesNoneOfSeveralLinksWhenShownAgain)
{
    window_.ShowDocument("Choice", "CHOICE.HTM");
    CountLoads();
    ASSERT_TRUE(WaitFor([&] { return loads_ == 1; }));
    ASSERT_TRUE(WaitFor([&] { return window_.isActiveWindow(); }));
    EXPECT_EQ(FocusedElement(), "BODY");

    window_.close();
    ASSERT_TRUE(WaitFor([&] { return !window_.isActiveWindow(); }));
    window_.ShowDocument("Choice", "CHOICE.HTM");
    ASSERT_TRUE(WaitFor([&] { return window_.isActiveWindow(); }));
    EXPECT_EQ(FocusedElement(), "BODY");
    EXPECT_EQ(loads_, 1);
}

// Tab past the link, or a click beside it, leaves it the page's only choice: Return still chooses it.
TEST_F(Netzine, KeepsThePagesOnlyLinkFocusedWhereAsked)
{
    const struct
    {
        const char* What;
        std::function<void(QWidget& page)> Disturb;
    } cases[] = {
        {"Tab", [](QWidget& page) { QTest::keyClick(&page, Qt::Key_Tab); }},
        {"click", [](QWidget& page) { QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(10, page.height() - 10)); }},
    };
    window_.FocusesSoleChoice = true;
    for (const auto& [what, disturb] : cases) {
        window_.SetDocument({});
        window_.ShowDocument("Bye", "BYE.HTM");
        ASSERT_TRUE(WaitFor([&] { return window_.View()->Url() == QUrl("bag:/BYE.HTM") && FocusedElement() == "OK"; }))
            << what;
        QWidget* target = FocusPage();
        ASSERT_NE(target, nullptr) << what;
        // The page has the key or the click once the link has lost the focus.
        Evaluate("window.blurs = 0; document.activeElement.addEventListener('blur', function() { ++window.blurs; })");
        disturb(*target);
        EXPECT_TRUE(WaitFor([&] { return Evaluate("window.blurs > 0 && document.activeElement.textContent") == "OK"; }))
            << what;
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_TRUE(WaitFor([&] { return !window_.isVisible(); })) << what;
    }
}

} // namespace
