// Pages of the program's own schemes in a real browser view.

#include "platform/browser/WebView.h"
#include "support/common/WaitFor.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gmock/gmock.h>

namespace {

QByteArray Png(QColor colour)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    picture.save(&buffer, "PNG");
    return bytes;
}

// "test:" serves a page in a subfolder and its picture, which the page names relative to itself.
void RegisterTestScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterWebScheme("test", [](const QUrl& url) -> std::optional<TWebResource> {
        if (url.path() == "/pages/page.htm")
            return TWebResource{"<html><body><p id=t>Gr\xfc\xdf"
                                "e</p><img src='pics/dot.png'></body></html>",
                                "text/html"};
        if (url.path() == "/pages/pics/dot.png")
            return TWebResource{Png(Qt::red), "image/png"};
        return std::nullopt;
    });
}

class Browser : public testing::Test
{
protected:
    void SetUp() override
    {
        PrepareBrowser();
        RegisterTestScheme();
        window_.resize(400, 300);
        view_ = CreateWebView(&window_);
        view_->Widget()->resize(400, 300);
        view_->OnLoaded = [this](bool ok) { loaded_ = ok ? 1 : -1; };
        window_.show();
    }

    QVariant Evaluate(const QString& script)
    {
        std::optional<QVariant> value;
        view_->RunScript(script, [&](const QVariant& result) { value = result; });
        EXPECT_TRUE(WaitFor([&] { return value.has_value(); }));
        return value.value_or(QVariant());
    }

    bool Load(const QUrl& url)
    {
        loaded_ = 0;
        view_->Navigate(url);
        return WaitFor([&] { return loaded_ != 0; }) && loaded_ > 0;
    }

    QWidget window_;
    IWebView* view_ = nullptr;
    int loaded_ = 0;
};

TEST_F(Browser, ShowsAPageOfAnOwnSchemeWithItsRelativePictureAndFragment)
{
    ASSERT_TRUE(Load(QUrl("test:/pages/page.htm#7")));
    EXPECT_TRUE(IsBrowserLoaded());
    EXPECT_TRUE(WaitFor([&] { return Evaluate("document.images[0].complete").toBool(); }));
    EXPECT_EQ(Evaluate("document.images[0].naturalWidth").toInt(), 8);
    EXPECT_EQ(Evaluate("location.hash").toString(), "#7");
    // Without a character set of its own, a page is read in code page 1252.
    EXPECT_EQ(Evaluate("document.getElementById('t').textContent").toString(), QString::fromUtf8("Grüße"));
}

TEST_F(Browser, BlocksWhatItsOwnerRefuses)
{
    std::vector<QUrl> asked;
    view_->MayLoad = [&](const QUrl& url) {
        asked.push_back(url);
        return !url.path().endsWith(".png");
    };
    ASSERT_TRUE(Load(QUrl("test:/pages/page.htm")));
    EXPECT_TRUE(WaitFor([&] { return Evaluate("document.images[0].complete").toBool(); }));
    EXPECT_EQ(Evaluate("document.images[0].naturalWidth").toInt(), 0);
    EXPECT_THAT(asked, testing::Contains(QUrl("test:/pages/pics/dot.png")));
}

TEST_F(Browser, AsksBeforeFollowingALink)
{
    std::vector<std::pair<QUrl, bool>> asked;
    view_->OnNavigate = [&](const QUrl& url, bool byClick) {
        asked.emplace_back(url, byClick);
        return url.path() != "/pages/away.htm";
    };
    ASSERT_TRUE(Load(QUrl("test:/pages/page.htm")));
    Evaluate("location.href = 'away.htm'");
    ASSERT_TRUE(WaitFor([&] { return asked.size() == 2; }));
    EXPECT_EQ(asked[1].first, QUrl("test:/pages/away.htm"));
    EXPECT_EQ(view_->Url(), QUrl("test:/pages/page.htm"));
}

TEST_F(Browser, ReportsAMissingItemAsAFailedLoad)
{
    EXPECT_FALSE(Load(QUrl("test:/pages/missing.htm")));
}

} // namespace

namespace {

TEST_F(Browser, TellsAScriptFromAClick)
{
    std::vector<std::pair<QUrl, bool>> asked;
    view_->OnNavigate = [&](const QUrl& url, bool byClick) {
        asked.emplace_back(url, byClick);
        return url.path() == "/pages/page.htm";
    };
    std::vector<std::pair<QUrl, bool>> windows;
    view_->OnNewWindow = [&](const QUrl& url, bool byClick) { windows.emplace_back(url, byClick); };
    ASSERT_TRUE(Load(QUrl("test:/pages/page.htm")));
    Evaluate("window.open('https://127.0.0.1:1/open'); location.href = 'http://127.0.0.1:1/later'; 1");
    ASSERT_TRUE(WaitFor([&] { return asked.size() == 2 && windows.size() == 1; }));
    EXPECT_EQ(asked[1], std::make_pair(QUrl("http://127.0.0.1:1/later"), false));
    EXPECT_EQ(windows[0], std::make_pair(QUrl("https://127.0.0.1:1/open"), false));

    Evaluate("document.body.innerHTML = \"<a id=a href='http://127.0.0.1:1/clicked' "
             "style='display:block;width:400px;height:300px'>x</a>\"; 1");
    QWidget* input = view_->Widget()->focusProxy() ? view_->Widget()->focusProxy() : view_->Widget();
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(WaitFor([&] { return asked.size() == 3; }));
    EXPECT_EQ(asked[2], std::make_pair(QUrl("http://127.0.0.1:1/clicked"), true));
}

TEST_F(Browser, AViewThatIsDestroyedTakesNoAnswerFromItsScripts)
{
    ASSERT_TRUE(Load(QUrl("test:/pages/page.htm")));
    bool answered = false;
    view_->RunScript("1", [&](const QVariant&) { answered = true; });
    delete view_->Widget();
    view_ = nullptr;
    EXPECT_FALSE(answered);
}

} // namespace
