// The portal's client, its page's copy, and what the browser is given of containers and help files.

#include "base/program/FrameState.h"
#include "base/program/RunOptions.h"
#include "frame/help/CompiledHelp.h"
#include "frame/magazine/BagProtocol.h"
#include "frame/portal/JsonList.h"
#include "frame/portal/PortalClient.h"
#include "frame/portal/PortalLoginDialog.h"
#include "frame/portal/PortalPage.h"
#include "platform/core/Files.h"
#include "platform/core/Zip.h"
#include "support/common/Folders.h"
#include "support/common/Process.h"
#include "support/containers/OpenCourse.h"
#include "support/http/HttpServer.h"
#include "support/plan/PlanCourse.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testing::HasSubstr;

namespace {

TServerReply LoginReply(const TServerRequest&)
{
    return {.Body = R"({"SESSION_ID":"5a0c6f7e-1b2c-4d3e-8f90-a1b2c3d4e5f6","USER_ID":"41","USAGE_OWNER_ID":"7"})"};
}

// A portal that answers one request with the first line of its head and then, for half a minute, a bit more each
// second: never a gap long enough to count as a stall.
class TTricklingPortal
{
public:
    TTricklingPortal(std::string head, std::string more) : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
        socklen_t size = sizeof address;
        const auto generic = reinterpret_cast<sockaddr*>(&address);
        if (::bind(listener_, generic, size) != 0 || ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, generic, &size) != 0)
            throw Exception("The test server cannot listen");
        port_ = ntohs(address.sin_port);
        thread_ = std::jthread([this, head, more](const std::stop_token& stop) {
            const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            char request[4096];
            ::recv(socket, request, sizeof request, 0);
            bool sent = ::send(socket, head.data(), head.size(), MSG_NOSIGNAL) > 0;
            for (int second = 0; sent && second < 30 && !stop.stop_requested(); ++second) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                sent = ::send(socket, more.data(), more.size(), MSG_NOSIGNAL) > 0;
            }
            ::close(socket);
        });
    }
    ~TTricklingPortal()
    {
        thread_.request_stop();
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
    }

    QString Url() const { return QString("http://127.0.0.1:%1").arg(port_); }

private:
    int listener_;
    int port_ = 0;
    std::jthread thread_;
};

} // namespace

TEST(Portal, EncodesAllButLettersDigitsAndTenMarks)
{
    EXPECT_EQ(UrlEncode("a b/c"), "a%20b%2fc");
    EXPECT_EQ(UrlEncode("\xe9"), "%e9");
    EXPECT_EQ(UrlEncode("!$'()*-.@_~&="), "!$'()*-.@_%7e%26%3d");
    EXPECT_EQ(UrlEncode(std::string_view("x\0y", 3)), "x");
}

TEST(Portal, ReadsFlatObjectsOfStrings)
{
    const struct
    {
        QString Text;
        std::vector<std::pair<QString, QString>> Pairs; // empty with Fails
        bool Fails;
    } cases[] = {
        {R"({"A":"1","B":"x\"y"})", {{"A", "1"}, {"B", "x\"y"}}, false},
        {R"({"A":"\n\u00e9"})", {{"A", "n\\u00e9"}}, false},
        {"{}", {}, false},
        {"{", {}, false},
        {R"({"A":"1","A":"2"})", {{"A", "2"}}, false},
        {R"({"A":1})", {}, true},
        {R"({"A":"1",})", {}, true},
        {R"({"A")", {}, true},
        {"", {}, true},
        {"[]", {}, true},
    };
    for (const auto& [text, pairs, fails] : cases) {
        TJsonList list;
        if (fails) {
            EXPECT_THROW(list.Parse(text), ETokenizerException) << text.toStdString();
            continue;
        }
        list.Parse(text);
        ASSERT_EQ(list.Count(), int(pairs.size())) << text.toStdString();
        for (const auto& [key, value] : pairs)
            EXPECT_EQ(list.GetValue(key), value) << text.toStdString();
    }
    TJsonList list;
    list.Parse(R"({"SESSION_ID":"x"})");
    EXPECT_EQ(list.GetValue("session_id"), "");
}

// By index, values come in the linguistic order of their keys, case counting: not in the order of code units.
TEST(Portal, ListsValuesInTheOrderOfTheirKeys)
{
    TJsonList list;
    list.Parse(R"({"b":"1","B":"2","a":"3","A":"4","_":"5"})");
    QStringList values;
    for (int index = 0; index < list.Count(); ++index)
        values << list.GetValueAt(index);
    EXPECT_EQ(values, QStringList({"5", "3", "4", "1", "2"}));
    EXPECT_EQ(list.GetValue("B"), "2");
}

TEST(Portal, LogsInWithTheQueryAsItIsAndUploadsIntoTheSession)
{
    THttpServer server(LoginReply);
    RunOptions().PortalHost = server.Url();
    const TPortalAnswer login = PortalLogin("Ann Lee", QString::fromUtf8("p&w/\xc3\xa9"));
    EXPECT_EQ(login.Status, 200);
    EXPECT_THAT(login.Text, HasSubstr("SESSION_ID"));

    FrameState().PortalSessionID = "5a0c6f7e-1b2c-4d3e-8f90-a1b2c3d4e5f6";
    FrameState().PortalUserID = 41;
    FrameState().PortalUsageOwnerID = 7;
    EXPECT_EQ(PortalUpload("PK-bytes").Status, 200);

    const std::vector<TServerRequest> requests = server.TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Verb, "GET");
    EXPECT_EQ(requests[0].Target, "/lmsutils/lmsapi?m=login&u='Ann%20Lee'&pw='p%26w%2f%c3%a9'");
    EXPECT_EQ(requests[0].Header("user-agent"), "Portal");
    EXPECT_EQ(requests[1].Verb, "POST");
    EXPECT_EQ(requests[1].Target, "/lmsutils/lmsapi?m=upload&sid=5A0C6F7E-1B2C-4D3E-8F90-A1B2C3D4E5F6&u=41&uo=7");
    EXPECT_EQ(requests[1].Header("content-type"), "application/octet-stream");
    EXPECT_EQ(requests[1].Body, "PK-bytes");
}

TEST(Portal, ReportsAPortalThatIsGoneAsAStatus)
{
    QString address;
    {
        THttpServer server(LoginReply);
        address = server.Url();
    }
    RunOptions().PortalHost = address;
    const TPortalAnswer login = PortalLogin("Ann", "secret");
    EXPECT_EQ(login.Status, -1);
    EXPECT_FALSE(login.Text.empty());
    EXPECT_THAT(login.Text, testing::Not(HasSubstr("secret")));
}

// Bytes that keep coming, however slowly, must not hold the Player. Receiving gives up ten seconds after the answer
// began, and what came by then is the answer; a head that never ends is a time-out after the time to connect and to
// receive.
TEST(Portal, GivesUpOnAnAnswerThatTricklesOn)
{
    using namespace std::chrono_literals;
    const struct
    {
        std::string Head, More;
        int Status;
        std::string Text;
        std::chrono::seconds Within;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{", " ", 200, "{ ", 10s},
        {"HTTP/1.1 200 OK\r\n", "X-More: yes\r\n", -1, "Timeout was reached", 20s},
    };
    for (const auto& [head, more, status, text, within] : cases) {
        const TTricklingPortal portal(head, more);
        RunOptions().PortalHost = portal.Url();
        const auto start = std::chrono::steady_clock::now();
        const TPortalAnswer login = PortalLogin("Ann", "secret");
        const auto waited = std::chrono::steady_clock::now() - start;

        EXPECT_EQ(login.Status, status) << more;
        EXPECT_THAT(login.Text, testing::StartsWith(text)) << more;
        EXPECT_GE(waited, within - 1s) << more;
        EXPECT_LT(waited, within + 5s) << more;
    }
}

TEST(PortalCopy, UnpacksOverTheOldCopyAsideAndKeepsMembersInsideItsFolder)
{
    const TTempFolder disk;
    const QString folder = disk.Path("Portal/");
    disk.Write("Portal/Old.htm", "old");
    disk.Write("Portal/Portal.htm", "<html>old</html>");
    disk.Write("Portal/pics/old.png", "old png");
    disk.Write("x", "outside");
    TZipArchive archive;
    archive.Put("Portal.htm", "<html>new</html>");
    archive.Put("pics/dot.png", "png");
    archive.Put("../x", "escaped");
    archive.Put(disk.Path("y"), "absolute");
    ReplacePortalFolder(folder, archive.Write());

    EXPECT_EQ(ReadFileBytes(folder + "Portal.htm"), "<html>new</html>");
    EXPECT_EQ(ReadFileBytes(folder + "pics/dot.png"), "png");
    EXPECT_EQ(ReadFileBytes(folder + "Old.htm"), "old");
    EXPECT_EQ(ReadFileBytes(folder + "pics/old.png"), "old png");
    EXPECT_EQ(ReadFileBytes(disk.Path("x")), "outside");
    EXPECT_FALSE(QFileInfo::exists(disk.Path("y")));
    EXPECT_FALSE(QFileInfo::exists(disk.Path("Portal.new")));
    EXPECT_FALSE(QFileInfo::exists(disk.Path("Portal.old")));

    EXPECT_THROW(ReplacePortalFolder(folder, "no zip"), EZipError);
    EXPECT_EQ(ReadFileBytes(folder + "Portal.htm"), "<html>new</html>");
}

TEST(PortalLinks, NameTheGuidedTourOfAnExecLink)
{
    const struct
    {
        const char* link;
        QString name;
    } cases[] = {
        {"exec:Tour.SWF", "Tour.SWF"},
        {"exec://demo.exe", "demo.exe"},
        {"exec:///demo.exe/more", "demo.exe"},
        {"exec:My%20Tour.swf", "My Tour.swf"},
        {"exec:", ""},
    };
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
    for (const auto& [link, name] : cases)
        EXPECT_EQ(GuidedTourName(QUrl(link)), name) << link;
    qInstallMessageHandler(previous);
    // Every-node walks count a warning as a complaint.
    EXPECT_EQ(warnings, QStringList());
}

TEST(PortalCopy, TakesANewCopyOnlyTwoWholeMinutesApart)
{
    const std::int64_t page = 1'000'000;
    EXPECT_FALSE(IsPortalCopyStale(page, page + 60));
    EXPECT_FALSE(IsPortalCopyStale(page, page + 119));
    EXPECT_TRUE(IsPortalCopyStale(page, page + 120));
    EXPECT_TRUE(IsPortalCopyStale(page, page - 120));
    EXPECT_TRUE(IsPortalCopyStale(std::nullopt, page));
    EXPECT_TRUE(IsPortalCopyStale(page, std::nullopt));
}

TEST(BagProtocol, ServesItemsOfOpenContainersOnly)
{
    const TTempFolder disk;
    disk.Write("secret.txt", "on disk");
    TOpenCourse course(TContainerWriter().Add("page.htm", "<p>hi</p>").Add("dot.png", "png").Add("empty.htm", ""));

    const auto page = ServeBagItem(QUrl("bag:/page.htm#9"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Bytes, "<p>hi</p>");
    EXPECT_EQ(page->MimeType, "text/html");
    EXPECT_TRUE(ServeBagItem(QUrl("BAG:/dot.png")));
    const auto empty = ServeBagItem(QUrl("bag:/empty.htm"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Bytes.isEmpty());
    EXPECT_EQ(BagAddress("page.htm#9"), QUrl("bag:/page.htm#9"));

    for (const QString& refused : QStringList{"bag:/etc/passwd", "bag:///etc/passwd", "bag:/../../etc/passwd",
                                              "bag:../page.htm", "bag:/" + disk.Path("secret.txt"), "bag:/missing.htm",
                                              "bag:/http://x/page.htm", "file:///etc/passwd"})
        EXPECT_FALSE(ServeBagItem(QUrl(refused))) << refused.toStdString();
}

TEST(CompiledHelp, ServesTopicsOfTheHelpFile)
{
    const TTempFolder disk;
    disk.Write("help/help.hhp",
               "[OPTIONS]\r\nCompiled file=Help.chm\r\nDefault topic=intro.htm\r\nTitle=Caf\xe9 help\r\n\r\n[FILES]\r\n"
               "intro.htm\r\nBooklet/page.htm\r\n");
    disk.Write("help/intro.htm", "<html><body>Intro</body></html>");
    disk.Write("help/Booklet/page.htm", "<html><body>Booklet</body></html>");
    RunTool({"chmcmd", "help.hhp"}, disk.Path("help"));

    const std::optional<QUrl> first = CompiledHelpAddress(disk.Path("help/Help.chm"), {});
    EXPECT_EQ(first, QUrl("chm:/intro.htm"));
    EXPECT_EQ(CompiledHelpTitle(), QString::fromUtf8("Caf\u00e9 help"));
    const auto booklet = ServeHelpItem(*CompiledHelpAddress(disk.Path("help/Help.chm"), "Booklet\\page.htm"));
    ASSERT_TRUE(booklet);
    EXPECT_EQ(booklet->Bytes, "<html><body>Booklet</body></html>");
    EXPECT_TRUE(ServeHelpItem(QUrl("chm:/INTRO.HTM")));
    EXPECT_FALSE(ServeHelpItem(QUrl("chm:/missing.htm")));
    EXPECT_THROW(CompiledHelpAddress(disk.Path("help/intro.htm"), {}), EStreamError);
}

// A topic that the file lacks has no address, so that the help window never shows the browser's error for it. Nor has
// one whose address the browser would shorten to that of another topic.
TEST(CompiledHelp, GivesNoAddressForATopicThatTheFileLacks)
{
    const TTempFolder disk;
    disk.Write("help/help.hhp", "[OPTIONS]\r\nCompiled file=Help.chm\r\nDefault topic=intro.htm\r\n\r\n[FILES]\r\n"
                                "intro.htm\r\nBooklet/page.htm\r\n");
    disk.Write("help/intro.htm", "<html><body>Intro</body></html>");
    disk.Write("help/Booklet/page.htm", "<html><body>Booklet</body></html>");
    RunTool({"chmcmd", "help.hhp"}, disk.Path("help"));

    const struct
    {
        const char* Topic;
        const char* Address;
    } cases[] = {
        {"INTRO.HTM", "chm:/INTRO.HTM"},
        {"intro.htm#second", "chm:/intro.htm#second"},
        {"Booklet/page.htm", "chm:/Booklet/page.htm"},
        {"Calibrate.htm", nullptr},
        {"../intro.htm", nullptr},
        {"Booklet/../intro.htm", nullptr},
        {"./intro.htm", nullptr},
        {"/intro.htm", nullptr},
        {"Booklet//page.htm", nullptr},
        {"Booklet", nullptr},
    };
    for (const auto& [topic, address] : cases) {
        const std::optional<QUrl> shown = CompiledHelpAddress(disk.Path("help/Help.chm"), topic);
        if (address)
            EXPECT_EQ(shown, QUrl(address)) << topic;
        else
            EXPECT_FALSE(shown) << topic << " " << shown->toString().toStdString();
    }
}

TEST(PortalLoginDialog, WantsBothNamesAndShowsOnlyAStoredPassword)
{
    const TPlanCourse course;
    const auto okay = [](const QDialog& dialog) {
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isDefault())
                return button->isEnabled();
        return false;
    };
    TPortalLoginDialog unstored({"Ann", "secret", false});
    const QList<QLineEdit*> edits = unstored.findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1]->text(), "");
    EXPECT_FALSE(okay(unstored));
    edits[1]->setText(" pw ");
    EXPECT_TRUE(okay(unstored));
    edits[0]->setText("");
    EXPECT_FALSE(okay(unstored));
    edits[0]->setText(" Ann Lee ");
    const TPortalLogin login = unstored.Login();
    EXPECT_EQ(login.UserName, "Ann Lee");
    EXPECT_EQ(login.Password, "pw");
    EXPECT_FALSE(login.StorePassword);

    TPortalLoginDialog stored({"Ann", "secret", true});
    EXPECT_EQ(stored.findChildren<QLineEdit*>()[1]->text(), "secret");
    EXPECT_TRUE(okay(stored));
    EXPECT_TRUE(stored.Login().StorePassword);
}
