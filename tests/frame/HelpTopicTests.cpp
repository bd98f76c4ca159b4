// The course's help as the screens open it: a topic of a compiled help file, or a page of an HTML one.

#include "base/program/CourseSettings.h"
#include "base/program/RunOptions.h"
#include "frame/help/BrowserWindow.h"
#include "frame/help/CompiledHelp.h"
#include "frame/help/HelpTopics.h"
#include "frame/layout/WindowPlacement.h"
#include "platform/browser/WebView.h"
#include "platform/core/MessageBox.h"
#include "support/common/Folders.h"
#include "support/common/Process.h"
#include "support/common/WaitFor.h"

#include <QGuiApplication>
#include <QScreen>

#include <gmock/gmock.h>

namespace {

class HelpTopics : public testing::Test
{
protected:
    HelpTopics()
    {
        PrepareBrowser();
        RegisterHelpProtocol();
        // A published course: an HTML help page is loaded, not offered as a link.
        RunOptions().Tagged = true;
        Disk.Write("help/help.hhp", "[OPTIONS]\r\nCompiled file=Help.chm\r\nDefault topic=start.htm\r\n\r\n[FILES]\r\n"
                                    "start.htm\r\nsecond.htm\r\nBooklet/one.htm\r\nBooklet/two.htm\r\n");
        Disk.Write("help/start.htm", "<html><body>Start <a href='lost.htm'>Lost</a></body></html>");
        for (const char* page : {"help/second.htm", "help/Booklet/one.htm", "help/Booklet/two.htm"})
            Disk.Write(page, "<html><body>Page</body></html>");
        Disk.Write("help/Help.htm", "<html><body><h2 id='start'>Start</h2></body></html>");
        RunTool({"chmcmd", "help.hhp"}, Disk.Path("help"));
        SetMessageBoxHandler([this](const TMessageBox& box) {
            Boxes.push_back((box.Title + ": " + box.Text).toStdString());
            return MessageButton::Ok;
        });
    }

    ~HelpTopics() override
    {
        SetMessageBoxHandler(nullptr);
        CloseBrowserWindows();
        RunOptions().Tagged = false;
    }

    TTempFolder Disk;
    std::vector<std::string> Boxes;
};

// What the learner cannot be shown is said in a box, never as the browser's error page in the help window.
TEST_F(HelpTopics, ShowATopicOrSayWhatIsMissing)
{
    const struct
    {
        const char* File;
        const char* Topic;
        const char* Shown; // in the help window, or in the browser window for an HTML file
        const char* Box;
    } cases[] = {
        {"help/Help.chm", "start", "chm:/start.htm", nullptr},
        {"help/Help.chm", "", "chm:/start.htm", nullptr},
        {"help/Help.chm", "Calibrate", nullptr, "Help: The help has no page on this topic.\rTopic: Calibrate"},
        {"help/Help.chm", "../start.htm", nullptr, "Help: The help has no page on this topic.\rTopic: ../start.htm"},
        {"help/Lost.chm", "start", nullptr, "Help: File %s does not exist!\rTopic: start"},
        {"help/Help.htm", "start", "file://%s#start", nullptr},
        {"help/Lost.htm", "start", nullptr, "Help: File %s does not exist!\rTopic: start"},
    };
    for (const auto& [file, topic, shown, box] : cases) {
        const QString path = Disk.Path(file);
        const auto withPath = [&](const char* text) { return QString(text).replace("%s", path).toStdString(); };
        Boxes.clear();
        CloseBrowserWindows();
        OpenHelpFile(path, topic);

        TBrowserWindow* window = path.endsWith(".chm") ? HelpWindow() : &GetBrowserForm();
        const bool visible = window && window->isVisible();
        EXPECT_EQ(visible, shown != nullptr) << file << " " << topic;
        if (shown && visible) {
            EXPECT_TRUE(WaitFor([&] { return window->View()->Url().toString().toStdString() == withPath(shown); }))
                << file << " " << topic << ": " << window->View()->Url().toString().toStdString();
        }
        EXPECT_EQ(Boxes, box ? std::vector{withPath(box)} : std::vector<std::string>{}) << file << " " << topic;
    }
}

// Each screen asks for its own topic while the help window is open: the window goes to it. A booklet's page after
// another booklet page keeps the size that the learner gave the window; any other topic is sized afresh.
TEST_F(HelpTopics, GoToEachTopicAskedForInTheOpenWindow)
{
    const QString file = Disk.Path("help/Help.chm");
    const TSize extra = Decoration().Extra();
    const int workHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
    const QSize topic(750 - extra.Width, workHeight - 40 - extra.Height);
    const QSize booklet(540 - extra.Width, 600 - extra.Height);
    const QSize learners(500, 400);
    const struct
    {
        const char* Topic;
        const char* Shown;
        QSize Size;
    } cases[] = {
        {"", "chm:/start.htm", topic},
        {"second", "chm:/second.htm", topic},
        {"Booklet\\one", "chm:/Booklet/one.htm", booklet},
        {"Booklet\\two", "chm:/Booklet/two.htm", learners},
        {"start", "chm:/start.htm", topic},
    };
    for (const auto& [asked, shown, size] : cases) {
        OpenHelpFile(file, asked);
        ASSERT_TRUE(HelpWindow() && HelpWindow()->isVisible()) << asked;
        EXPECT_TRUE(WaitFor([&] { return HelpWindow()->View()->Url() == QUrl(shown); }))
            << asked << ": " << HelpWindow()->View()->Url().toString().toStdString();
        EXPECT_EQ(HelpWindow()->size(), size) << asked;
        HelpWindow()->resize(learners);
    }
    EXPECT_TRUE(Boxes.empty());
}

// A link of the help to a page that it lacks keeps the page shown, and says so.
TEST_F(HelpTopics, StayOnTheirPageWhenItLinksToAPageThatTheFileLacks)
{
    OpenHelpFile(Disk.Path("help/Help.chm"), "start");
    IWebView* view = HelpWindow()->View();
    bool loaded = false;
    view->OnLoaded = [&, traced = view->OnLoaded](bool ok) {
        traced(ok);
        loaded = loaded || ok;
    };
    ASSERT_TRUE(WaitFor([&] { return loaded; }));
    ASSERT_EQ(view->Url(), QUrl("chm:/start.htm"));
    view->RunScript("document.querySelector('a').click()", {});
    ASSERT_TRUE(WaitFor([&] { return !Boxes.empty(); }));
    EXPECT_EQ(Boxes, std::vector<std::string>{"Help: The help has no page on this topic.\rTopic: lost.htm"});
    EXPECT_EQ(view->Url(), QUrl("chm:/start.htm"));
}

} // namespace
