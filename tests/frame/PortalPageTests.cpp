// The portal page's copy: where it comes from, when it is renewed, and how tall the page makes its box.

#include "base/program/FrameState.h"
#include "base/program/RunOptions.h"
#include "frame/portal/PortalPage.h"
#include "platform/core/Files.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Zip.h"
#include "support/common/WaitFor.h"
#include "support/http/HttpServer.h"
#include "support/plan/PlanCourse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <gmock/gmock.h>

namespace {

std::string PageArchive(const std::string& text, int tableHeight = 150)
{
    TZipArchive archive;
    archive.Put("Portal.htm", "<html><body><table height='" + std::to_string(tableHeight) + "'><tr><td>" + text +
                                  "</td></tr></table>");
    return archive.Write();
}

std::string HttpDate(qint64 seconds)
{
    return QLocale::c()
        .toString(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), "ddd, dd MMM yyyy HH:mm:ss 'GMT'")
        .toStdString();
}

class PortalPage : public testing::Test
{
protected:
    PortalPage() : wrapper_(container_) { container_.resize(380, 300); }

    std::string Page() const { return ReadFileBytes(PortalFolder() + "Portal.htm"); }

    TPlanCourse course_;
    TPortalContainer container_{nullptr};
    TPortalWrapper wrapper_;
};

TEST_F(PortalPage, TakesTheCoursesArchiveOnlyForAFirstCopyAndTakesItsHeight)
{
    course_.Patch(TContainerWriter().Add("Portal.zip", PageArchive("first")));
    wrapper_.Show(false, {});
    EXPECT_THAT(Page(), testing::HasSubstr("first"));
    EXPECT_FALSE(FrameState().PortalPageUpdated);
    EXPECT_TRUE(container_.HasPage);
    EXPECT_TRUE(WaitFor([&] { return container_.height() == 154; }));

    course_.Patch(TContainerWriter().Add("Portal.zip", PageArchive("second")));
    wrapper_.Show(false, {});
    EXPECT_THAT(Page(), testing::HasSubstr("first"));
}

TEST_F(PortalPage, RenewsItsCopyFromThePortalTwoMinutesApartAndKeepsItOnFailure)
{
    const qint64 start = QDateTime::currentSecsSinceEpoch() - 3600;
    struct
    {
        int Status = 200;
        std::string Text;
        qint64 Date = 0;
    } answer{200, "first", start};
    std::mutex mutex;
    THttpServer portal([&](const TServerRequest&) {
        const std::lock_guard lock(mutex);
        return TServerReply{.Status = answer.Status,
                            .Headers = {"Last-Modified: " + HttpDate(answer.Date)},
                            .Body = answer.Status == 200 ? PageArchive(answer.Text) : std::string()};
    });
    RunOptions().PortalHost = portal.Url();
    const auto showWith = [&](int status, const std::string& text, qint64 date) {
        {
            const std::lock_guard lock(mutex);
            answer = {status, text, date};
        }
        FrameState().PortalPageUpdated = false;
        wrapper_.Show(false, {});
        ASSERT_TRUE(WaitFor([&] { return !wrapper_.IsAskingPortal(); }));
    };

    showWith(200, "first", start);
    EXPECT_THAT(Page(), testing::HasSubstr("first"));
    EXPECT_TRUE(FrameState().PortalPageUpdated);
    showWith(200, "a minute later", start + 60);
    EXPECT_THAT(Page(), testing::HasSubstr("first"));
    showWith(200, "two minutes earlier", start - 120);
    EXPECT_THAT(Page(), testing::HasSubstr("two minutes earlier"));
    showWith(500, "", start + 600);
    EXPECT_THAT(Page(), testing::HasSubstr("two minutes earlier"));

    RunOptions().DisablePortalUpdate = true;
    portal.TakeRequests();
    showWith(200, "never asked", start + 600);
    EXPECT_TRUE(portal.TakeRequests().empty());
    EXPECT_THAT(Page(), testing::HasSubstr("two minutes earlier"));
    EXPECT_TRUE(container_.HasPage);
    RunOptions().DisablePortalUpdate = false;
}

// The archive is unpacked over the copy: a page that it lacks stays as it was, and where there was none, none is made.
TEST_F(PortalPage, KeepsThePageThatThePortalsArchiveLacks)
{
    const qint64 start = QDateTime::currentSecsSinceEpoch() - 3600;
    std::atomic<bool> withPage = false;
    std::atomic<qint64> date = start;
    THttpServer portal([&](const TServerRequest&) {
        TZipArchive pictures;
        pictures.Put("logo.png", "png");
        return TServerReply{.Headers = {"Last-Modified: " + HttpDate(date)},
                            .Body = withPage ? PageArchive("news") : pictures.Write()};
    });
    RunOptions().PortalHost = portal.Url();
    const auto show = [&] {
        wrapper_.Show(false, {});
        ASSERT_TRUE(WaitFor([&] { return !wrapper_.IsAskingPortal(); }));
    };

    show();
    EXPECT_TRUE(QFile::exists(PortalFolder() + "logo.png"));
    EXPECT_FALSE(QFile::exists(PortalFolder() + "Portal.htm"));
    EXPECT_FALSE(container_.HasPage);

    withPage = true;
    date = start + 600;
    show();
    ASSERT_TRUE(container_.HasPage);
    withPage = false;
    date = start + 1200;
    show();
    EXPECT_THAT(Page(), testing::HasSubstr("news"));
    EXPECT_TRUE(container_.HasPage);
}

// A portal that gives no date gives the copy none either, so the copy is not fetched anew at every start.
TEST_F(PortalPage, TakesAnUndatedPageOnce)
{
    std::atomic<int> answers = 0;
    THttpServer portal([&](const TServerRequest&) {
        return TServerReply{.Body = PageArchive("answer " + std::to_string(++answers))};
    });
    RunOptions().PortalHost = portal.Url();
    for (int show = 0; show < 2; ++show) {
        FrameState().PortalPageUpdated = false;
        wrapper_.Show(false, {});
        ASSERT_TRUE(WaitFor([&] { return !wrapper_.IsAskingPortal(); }));
        EXPECT_EQ(FrameState().PortalPageUpdated, show == 0) << show;
    }
    EXPECT_EQ(answers, 2);
    EXPECT_THAT(Page(), testing::HasSubstr("answer 1"));
}

TEST_F(PortalPage, HidesItsBoxWithoutAPage)
{
    THttpServer portal([](const TServerRequest&) { return TServerReply{.Status = 404}; });
    RunOptions().PortalHost = portal.Url();
    container_.show();
    wrapper_.Show(false, {});
    ASSERT_TRUE(WaitFor([&] { return !wrapper_.IsAskingPortal(); }));
    EXPECT_FALSE(container_.HasPage);
    EXPECT_FALSE(container_.isVisible());
    EXPECT_EQ(wrapper_.View(), nullptr);
}

TEST_F(PortalPage, ShowsItsCopyWhileThePortalTakesItsTimeAndTheNewOneWhenItComes)
{
    const qint64 start = QDateTime::currentSecsSinceEpoch() - 3600;
    std::atomic<bool> held = false;
    std::atomic<qint64> date = start;
    THttpServer portal([&](const TServerRequest&) {
        while (held)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TServerReply{.Headers = {"Last-Modified: " + HttpDate(date)},
                            .Body = PageArchive(date == start ? "old" : "new")};
    });
    const TScopeExit release([&] { held = false; });
    RunOptions().PortalHost = portal.Url();
    int renewed = 0;
    wrapper_.OnPageRenewed = [&] { ++renewed; };

    // Without a copy there is nothing to show until the portal answers.
    held = true;
    wrapper_.Show(false, {});
    EXPECT_TRUE(wrapper_.IsAskingPortal());
    EXPECT_FALSE(container_.HasPage);
    held = false;
    ASSERT_TRUE(WaitFor([&] { return container_.HasPage; }));
    EXPECT_THAT(Page(), testing::HasSubstr("old"));
    EXPECT_EQ(renewed, 1);
    ASSERT_NE(wrapper_.View(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return container_.height() == 154; }));

    // With one, it shows at once, and the new copy replaces it.
    date = start + 600;
    held = true;
    FrameState().PortalPageUpdated = false;
    wrapper_.Show(false, {});
    EXPECT_TRUE(wrapper_.IsAskingPortal());
    EXPECT_TRUE(container_.HasPage);
    EXPECT_THAT(Page(), testing::HasSubstr("old"));
    held = false;
    ASSERT_TRUE(WaitFor([&] { return !wrapper_.IsAskingPortal(); }));
    EXPECT_THAT(Page(), testing::HasSubstr("new"));
    EXPECT_TRUE(FrameState().PortalPageUpdated);
    EXPECT_EQ(renewed, 2);
}

TEST_F(PortalPage, StopsAskingWhenItIsGone)
{
    std::atomic<bool> held = true;
    THttpServer portal([&](const TServerRequest&) {
        while (held)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TServerReply{.Body = PageArchive("late")};
    });
    const TScopeExit release([&] { held = false; });
    RunOptions().PortalHost = portal.Url();
    std::optional<TPortalWrapper> asking(std::in_place, container_);
    asking->Show(false, {});
    ASSERT_TRUE(WaitFor([&] { return portal.ConnectionCount() > 0; }));
    const auto end = std::chrono::steady_clock::now();
    asking.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - end, std::chrono::seconds(2));
    held = false;
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(PortalFolder() + "Portal.htm"));
}

} // namespace
