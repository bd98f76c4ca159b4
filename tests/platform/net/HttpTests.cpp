#include "platform/net/Http.h"
#include "support/common/Printers.h"
#include "support/http/HttpServer.h"
#include "support/http/Nginx.h"

#include <gmock/gmock.h>

#include <thread>

#include <link.h>

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;
using testing::ThrowsMessage;

namespace {

TServerReply Echo(const TServerRequest& request)
{
    return {.Body = request.Verb + ' ' + request.Target + ' ' + request.Body};
}

THttpServer::THandler Always(const TServerReply& reply)
{
    return [reply](const TServerRequest&) { return reply; };
}

TServerReply AskForLogin(const TServerRequest& request)
{
    if (request.Header("authorization") == "Basic YW5uYTpzZWNyZXQ=")
        return {.Headers = {"Set-Cookie: session=hush"}, .Body = request.Header("cookie")};
    return {.Status = 401, .Headers = {"WWW-Authenticate: Basic realm=\"course\""}, .Body = "Who are you?"};
}

bool IsLibcurlLoaded()
{
    const auto visit = [](dl_phdr_info* object, std::size_t, void*) {
        return int(std::string_view(object->dlpi_name).find("/libcurl.") != std::string_view::npos);
    };
    return ::dl_iterate_phdr(visit, nullptr) != 0;
}

} // namespace

// libcurl brings dozens of libraries along, which a course that never goes on line should not wait for at start. The
// first request may come from two threads at once, the portal's and a remote container's, each with its own client.
TEST(Http, LoadsLibcurlWithTheFirstRequest)
{
    THttpServer server(Echo);
    EXPECT_FALSE(IsLibcurlLoaded());
    std::vector<std::string> bodies(2);
    {
        std::vector<std::jthread> senders;
        for (std::string& body : bodies)
            senders.emplace_back([&] { body = THttpClient("Test").Send({.Url = server.Url("/")}).Body; });
    }
    EXPECT_THAT(bodies, testing::Each(std::string("GET / ")));
    EXPECT_TRUE(IsLibcurlLoaded());
}

TEST(Http, SendsAddressAndBodyAsGivenOverOneConnection)
{
    THttpServer server(Echo);
    THttpClient client("Test");
    const std::string bytes("a\0b", 3);
    EXPECT_EQ(client.Send({.Url = server.Url("/a/../b%2f?x=%41+[1] é")}).Body, "GET /a/../b%2f?x=%41+[1]%20%C3%A9 ");
    EXPECT_EQ(client.Send({.Url = server.Url("/"), .Verb = "POST", .Body = bytes}).Body, "POST / " + bytes);
    EXPECT_EQ(client.Send({.Url = server.Url("/"), .Verb = "PUT", .Body = "x"}).Body, "PUT / x");
    EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST(Http, FollowsRedirectsToWebAddressesOnly)
{
    THttpServer target(Echo);
    THttpServer server(
        Always({.Status = 302, .Headers = {"Location: " + target.Url("/new").toStdString()}, .Body = "x"}));
    THttpClient client("Test");
    EXPECT_EQ(client.Send({.Url = server.Url()}).Body, "GET /new ");

    server.SetHandler(Always({.Status = 302, .Headers = {"Location: file:///etc/passwd"}}));
    EXPECT_THROW(client.Send({.Url = server.Url()}), EHttpError);
    EXPECT_THROW(client.Send({.Url = "file:///etc/passwd"}), EHttpError);
}

TEST(Http, FailsOnAnswersThatAreCutStalledOrTooLong)
{
    THttpClient client("Test", {.Stall = 200ms});
    for (const TServerReply& reply : {TServerReply{.Body = "1234", .CutAfter = 2},
                                      TServerReply{.Body = "1234", .StallAfter = 2}, TServerReply{.Body = "123456"}}) {
        THttpServer server(Always(reply));
        EXPECT_THROW(client.Send({.Url = server.Url(), .BodyLimit = 5}), EHttpError);
    }
}

TEST(Http, RefusesASelfSignedCertificate)
{
    const TTempFolder site;
    site.Write("page", "text");
    const TNginx nginx(site.Path());
    THttpClient client("Test");
    EXPECT_EQ(client.Send({.Url = nginx.Url("/page")}).Body, "text");
    EXPECT_THAT([&] { client.Send({.Url = nginx.SecureUrl("/page")}); },
                ThrowsMessage<EHttpError>(HasSubstr("certificate")));
}

TEST(Http, AsksForCredentialsAndKeepsThemForThatServerAndOutOfLogs)
{
    THttpServer server(AskForLogin);
    THttpServer other(AskForLogin);
    QStringList passwords{"wrong", "secret"};
    SetCredentialsPrompt([&](const QString&, bool) {
        return passwords.isEmpty() ? std::nullopt : std::optional(TCredentials{"anna", passwords.takeFirst()});
    });
    THttpClient client("Test");
    EXPECT_EQ(client.Send({.Url = server.Url()}).Status, 401);
    EXPECT_EQ(client.Send({.Url = server.Url(), .MayAskForCredentials = true}).Status, 200);

    const THttpResponse again = THttpClient("Another").Send({.Url = server.Url()});
    EXPECT_EQ(again.Body, "session=hush");
    EXPECT_THAT(again.RequestHeaders, HasSubstr("Authorization: ***"));
    EXPECT_THAT(again.RequestHeaders + again.ResponseHeaders, Not(HasSubstr("hush")));
    EXPECT_THROW(client.Send({.Url = other.Url(), .MayAskForCredentials = true}), EHttpCancelled);
    SetCredentialsPrompt({});
}

TEST(Http, AsksForTheCredentialsOfAProxy)
{
    THttpServer proxy([](const TServerRequest& request) -> TServerReply {
        if (request.Header("proxy-authorization").empty())
            return {.Status = 407, .Headers = {"Proxy-Authenticate: Basic realm=\"proxy\""}};
        return Echo(request);
    });
    qputenv("http_proxy", proxy.Url().toUtf8());
    SetCredentialsPrompt([](const QString&, bool forProxy) {
        return forProxy ? std::optional(TCredentials{"anna", "secret"}) : std::nullopt;
    });
    EXPECT_EQ(THttpClient("Test").Send({.Url = "http://course.invalid/a", .MayAskForCredentials = true}).Body,
              "GET http://course.invalid/a ");
    qunsetenv("http_proxy");
    SetCredentialsPrompt({});
}
