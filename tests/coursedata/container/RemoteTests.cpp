#include "base/DebugIF.h"
#include "coursedata/container/Bag.h"
#include "coursedata/container/HttpStream.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "support/common/Printers.h"
#include "support/common/Replacements.h"
#include "support/containers/ContainerWriter.h"
#include "support/http/HttpServer.h"
#include "support/http/Nginx.h"

#include <QDirIterator>

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

const std::string Sound = std::string(3000, 'a') + std::string(3000, 'b');
constexpr TStreamModes Caching{smReadAhead, smCacheAfterRead};

THttpServer::THandler ServeCourse(TDateTime date = 45000, const std::string& sound = Sound)
{
    return ServeFiles({{"a.bag", TContainerWriter().Add("A.WAV", sound).Bytes({.Scrambled = true, .Date = date})}});
}

bool IsSizeQuery(const TServerRequest& request)
{
    return request.Body.starts_with('\xA1');
}

// Damages so many replies to reads, and serves the course after them.
THttpServer::THandler Spoil(int count, const std::function<void(TServerReply&)>& damage)
{
    return [=, serve = ServeCourse()](const TServerRequest& request) mutable {
        TServerReply reply = serve(request);
        if (!IsSizeQuery(request) && count-- > 0)
            damage(reply);
        return reply;
    };
}

int CachedFileCount()
{
    int count = 0;
    for (QDirIterator files(GetShellFolder(ShellFolder::Cache), QDir::Files, QDirIterator::Subdirectories);
         files.hasNext(); files.next())
        ++count;
    return count;
}

struct Remote : testing::Test
{
    // As a new run of the program would.
    void Start(const QString& scheme = "http", THttpTimeouts timeouts = {})
    {
        baggage.emplace(timeouts);
        baggage->Open(server.Url("/a.bag", scheme));
    }
    std::vector<std::string> TakeRanges()
    {
        std::vector<std::string> ranges;
        for (const TServerRequest& request : server.TakeRequests())
            ranges.push_back(request.Header("range"));
        return ranges;
    }

    TTempHome home;
    TMessageBoxLog boxes;
    THttpServer server{ServeCourse()};
    std::optional<TBaggage> baggage;
};

} // namespace

TEST_F(Remote, ASecondStartFetchesNeitherTableNorCachedItems)
{
    Start();
    EXPECT_EQ(baggage->ReadItem("a.wav", Caching), Sound);
    EXPECT_THAT(TakeRanges(), ElementsAre("", "bytes=0-31", "bytes=0-35", "bytes=36-57", "bytes=58-6057"));

    Start();
    EXPECT_EQ(baggage->ReadItem("A.WAV"), Sound);
    EXPECT_THAT(TakeRanges(), ElementsAre("", "bytes=0-31", "bytes=0-35"));

    baggage->DeleteCachedItem("a.wav");
    EXPECT_FALSE(baggage->CreateStream("a.wav")->IsFromCache());
}

TEST_F(Remote, AContainerOfAnotherDateOrUndatedIsFetchedAgain)
{
    const std::string sameSize(Sound.size(), 'n');
    // One issue a run, in this order; the older one is a server that went back. Most keep the size of the sound.
    const std::pair<TDateTime, std::string> issues[] = {
        {45000, Sound}, {45001, sameSize},          {44999, std::string(Sound.size(), 'o')},
        {0, "undated"}, {0, "undated, but longer"}, {0, "UNDATED, BUT LONGER"},
    };
    for (const auto& [date, sound] : issues) {
        server.SetHandler(ServeCourse(date, sound));
        Start();
        EXPECT_TRUE(baggage->ReadItem("a.wav", Caching) == sound) << date;
    }
}

TEST_F(Remote, FaultsGiveAnErrorAndNoCacheEntry)
{
    const auto chunked = [](TServerReply& reply) {
        reply.Headers.push_back("Transfer-Encoding: chunked");
        reply.Body = QString::number(reply.Body.size(), 16).toStdString() + "\r\n" + reply.Body + "\r\n0\r\n\r\n";
    };
    // Only a transfer that broke off is offered for a retry: sending again cannot mend an answer that came whole.
    const struct
    {
        const char* Scheme;
        std::function<void(TServerReply&)> Damage;
        const char* Message;
        bool OffersRetry;
    } cases[] = {
        {"http", [](TServerReply& reply) { reply.Status = 500; }, "did not return partial content!", false},
        {"http", [](TServerReply& reply) { reply.Status = 200; }, "did not return partial content!", false},
        {"http", [](TServerReply& reply) { reply.Body += '!'; }, "incorrect length!", false},
        {"http", chunked, "HttpQueryInfo (HTTP_QUERY_CONTENT_LENGTH): ", false},
        {"http", [](TServerReply& reply) { reply.CutAfter = 100; }, "InternetReadFile: ", true},
        {"http",
         [](TServerReply& reply) {
             reply.Status = 500;
             reply.CutAfter = 0;
         },
         "did not return partial content!", false},
        {"httpbag", [](TServerReply& reply) { reply.Status = 500; }, "returned 500 (Failed)!", false},
        {"httpbag", [](TServerReply& reply) { reply.CutAfter = 100; }, "InternetReadFile: ", true},
    };
    for (const auto& fault : cases) {
        server.SetHandler(ServeCourse());
        Start(fault.Scheme);
        const int cachedBefore = CachedFileCount();
        server.SetHandler(Spoil(2, fault.Damage));
        boxes.Texts.clear();
        for (const TStreamModes modes : {Caching, TStreamModes{smBuffered, smCacheAfterRead}})
            EXPECT_THAT([&] { baggage->ReadItem("a.wav", modes); }, ThrowsMessage<Exception>(HasSubstr(fault.Message)));
        EXPECT_EQ(CachedFileCount(), cachedBefore);
        EXPECT_EQ(boxes.Texts.size(), fault.OffersRetry ? 2 : 0) << fault.Message;
    }
}

TEST(ErrorPage, KeepsTheVisibleTextWithoutEmptyLines)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<html><head><style>p {}</style><script>go();</script></head><body><h1>Gone</h1>\r\n\r\n\r\n\r\n"
         "<p>away</p></body></html>",
         "Gone\r\naway"},
        // The markers count only as they are written; in other cases their tags go, and what lies between stays.
        {"<SCRIPT>go();</SCRIPT>text", "go();text"},
        {"a\r\n\r\n\r\nb", "a\r\nb"},
        {"a < b", "a < b"},
        {"<script>never closed", "never closed"},
    };
    for (const auto& [page, text] : cases)
        EXPECT_EQ(StripHtml(page), text) << page;
}

TEST_F(Remote, OpeningTellsWhatTheServerSaid)
{
    EXPECT_THAT([&] { TBaggage().Open(server.Url("/b.bag")); },
                ThrowsMessage<EBaggage>(HasSubstr("returned 404 (Failed)!\r\nNo such file")));
    server.SetHandler([](const TServerRequest&) { return TServerReply{.Body = "Hello!"}; });
    EXPECT_THAT([&] { Start("httpbag"); }, ThrowsMessage<EBaggage>(HasSubstr("unexpected data on POST: Hello!")));
    server.SetHandler(Spoil(1, [](TServerReply& reply) {
        reply.Status = 503;
        reply.CutAfter = 0;
    }));
    EXPECT_THAT([&] { Start(); },
                ThrowsMessage<EBaggage>(HasSubstr("returned 503 (Failed)!\r\nCannot retrieve response!")));
    EXPECT_TRUE(boxes.Texts.isEmpty());

    const TNginx nginx(home.Path());
    EXPECT_THAT([&] { TBaggage().Open(nginx.SecureUrl("/a.bag")); }, ThrowsMessage<EBaggage>(HasSubstr("certificate")));
    EXPECT_THROW(TBaggage().CreateStream(nginx.SecureUrl("/a.zip"), {smExternal, smAbortOnExcept}), EAbort);
    EXPECT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(CachedFileCount(), 0);
}

TEST_F(Remote, RetryGoesOnAfterAStall)
{
    Start("http", {.Stall = 1s});
    for (const TStreamModes modes : {TStreamModes(), Caching}) {
        server.SetHandler(Spoil(1, [](TServerReply& reply) { reply.StallAfter = 1000; }));
        boxes.Answers.assign(5, MessageButton::Retry);
        EXPECT_EQ(baggage->ReadItem("a.wav", modes), Sound);
    }
    EXPECT_GE(boxes.Texts.size(), 2);
    EXPECT_EQ(baggage->ReadItem("a.wav"), Sound);
}

TEST_F(Remote, ReadAheadServesWhatHasArrivedAndStopsWithItsStream)
{
    Start("http", {.Stall = 1h});
    server.SetHandler(Spoil(1, [](TServerReply& reply) { reply.StallAfter = 1000; }));
    EXPECT_EQ(baggage->CreateStream("a.wav", Caching)->ReadBytes(1000), Sound.substr(0, 1000));
    EXPECT_FALSE(baggage->CreateStream("a.wav")->IsFromCache());
}

TEST_F(Remote, AWorkerFailsWithoutABox)
{
    Start();
    server.SetHandler(Spoil(1, [](TServerReply& reply) { reply.CutAfter = 0; }));
    std::jthread([&] { EXPECT_THROW(baggage->ReadItem("a.wav"), EWinInetBaggage); }).join();
    EXPECT_TRUE(boxes.Texts.isEmpty());
}

TEST_F(Remote, AStreamSendsNothingForWhatLiesOutsideTheResource)
{
    TBaggageSession session{THttpTimeouts()};
    THttpStream stream(session, server.Url("/a.bag"), "a.bag", smExternal);
    server.TakeRequests();
    char byte = 0;
    for (const std::int64_t behindEnd : {0, 10}) {
        stream.Seek(behindEnd, SeekOrigin::End);
        EXPECT_EQ(stream.Read(&byte, 1), 0);
    }
    EXPECT_EQ(stream.Write("x", 1), 0);
    EXPECT_THAT(server.TakeRequests(), testing::IsEmpty());
}

TEST_F(Remote, StoresNoMoreThanItAskedFor)
{
    Start("httpbag");
    server.SetHandler(Spoil(1, [](TServerReply& reply) { reply.Body += "surplus"; }));
    std::string buffer = "........";
    EXPECT_EQ(baggage->CreateStream("a.wav")->Read(buffer.data(), 4), 4);
    EXPECT_EQ(buffer, "aaaa....");
}

TEST_F(Remote, PagesAreFetchedOnceAndLeaveInOrderOfArrival)
{
    const auto stream = TBaggage().CreateStream(server.Url("/a.bag"), {smExternal, smReadPaged});
    const auto readAt = [&](int position) {
        TakeRanges();
        stream->SetPosition(position);
        stream->ReadBytes(20);
        return TakeRanges();
    };
    EXPECT_THAT(readAt(500), ElementsAre("bytes=0-511", "bytes=512-1023"));
    for (int page = 2; page <= 10; ++page) {
        EXPECT_THAT(readAt(500), ElementsAre());
        readAt(page * 512);
    }
    EXPECT_THAT(readAt(0), ElementsAre("bytes=0-511"));

    stream->Modes.Exclude(smReadPaged);
    stream->SetOnProgress([](std::int64_t, std::int64_t, bool& abort) { abort = true; });
    EXPECT_THROW(stream->ConvertToMemory(), EAbort);
    stream->SetOnProgress({});
    stream->ConvertToMemory();
    EXPECT_THAT(TakeRanges(), ElementsAre("", ""));
    EXPECT_THAT(readAt(3000), ElementsAre());
}

TEST_F(Remote, VolumesLieBesideTheAddress)
{
    server.SetHandler(ServeFiles({{"c/a.bag", TContainerWriter().AddVolume("../b.bag").Bytes()},
                                  {"c/b.bag", TContainerWriter().Add("B", "volume").AddVolume("A.BAG").Bytes()}}));
    TBaggage course;
    course.Open(server.Url("/c/a.bag"));
    EXPECT_EQ(course.ReadItem("b"), "volume");
}

TEST_F(Remote, ReportsItsRequestsToTheHooks)
{
    Start();
    static std::string log;
    BagHttpResponseProc = BagHttpStatisticsProc = [](std::string_view text) { (log += text) += '\n'; };
    baggage->ReadItem("a.wav", smReload);
    baggage.reset();
    BagHttpResponseProc = BagHttpStatisticsProc = nullptr;
    for (const char* text : {"> Range: bytes=58-6057", "> Cache-Control: no-cache", "> HTTP/1.1 206"})
        EXPECT_THAT(log, HasSubstr(text));
    // The pattern language has no escapes for line ends, so they stand in the patterns as they are.
    for (const char* line : {"THttpStream.Read: http://[^\r]*/a.bag\r\nRequest:\r\n> GET ",
                             "^THttpStream.Create \\(a.wav@a.bag\\): [0-9]+ ms \\[Reload\\]\n",
                             "\nTHttpStream.Read \\(a.wav@a.bag\\): 6000 bytes, [0-9]+ ms, "
                             "Data Rate: [0-9]+\\.[0-9][0-9] KB/s \\[Reload\\]\n",
                             "\nTHttpStream.Destroy \\(a.wav@a.bag\\): 6000 bytes, [0-9]+ ms, 1 read \\[Reload\\]\n",
                             "\nTHttpStream: [0-9]+ bytes, [0-9]+ ms, [0-9]+ reads\n$"})
        EXPECT_THAT(log, testing::ContainsRegex(line));
}

TEST_F(Remote, MessagesAndLogLinesShowAnAddressWithoutItsPassword)
{
    const QString address = server.Url("/a.bag").replace("http://", "http://user:secret@");
    const std::string shown = server.Url("/a.bag").replace("http://", "http://***@").toStdString();
    const std::string course = TContainerWriter().Add("A.WAV", Sound).Bytes();
    const struct
    {
        THttpServer::THandler Serve;
        std::string Message;
    } cases[] = {
        {[](const TServerRequest&) { return TServerReply{.Status = 403, .Body = "<p>Forbidden</p>"}; },
         "TBaggageStream.Create failed (" + shown + ")!\r\nHttpQueryInfo returned 403 (Failed)!\r\nForbidden"},
        {ServeFiles({{"a.bag", "<html>No course here</html>"}}),
         "GetBaggageLocation failed for \"" + shown + "\" (27)!"},
        {ServeFiles({{"a.bag", ExecutableStub(65)}}), "Baggage location is beyond stream of \"" + shown + "\"!"},
        {ServeFiles({{"a.bag", course.substr(0, course.size() - 1)}}), "beyond actual size for \"" + shown + "\"!"},
    };

    static std::string log;
    BagHttpResponseProc = BagHttpStatisticsProc = [](std::string_view text) { (log += text) += '\n'; };
    const TScopeExit removeHooks([] { BagHttpResponseProc = BagHttpStatisticsProc = nullptr; });
    for (const auto& [serve, message] : cases) {
        server.SetHandler(serve);
        EXPECT_THAT([&] { TBaggage().Open(address); }, ThrowsMessage<EBaggage>(HasSubstr(message)));
    }
    for (const std::string& line :
         {"THttpStream.Create: " + shown + "\r\nRequest:\r\n> GET /a.bag", "THttpStream.Create (" + shown + "): ",
          "THttpStream.Read (" + shown + "): ", "THttpStream.Destroy (" + shown + "): "})
        EXPECT_THAT(log, HasSubstr(line));
    EXPECT_THAT(log, testing::Not(HasSubstr("secret")));
    // The address still carries the login to the server.
    EXPECT_EQ(server.TakeRequests().front().Header("authorization"), "Basic dXNlcjpzZWNyZXQ=");
}

TEST_F(Remote, TheSizeOfAContainerIsAskedOnceButThatOfAPostServerEachTime)
{
    for (const auto& [scheme, sizeQueries] : {std::pair("http", 0), std::pair("httpbag", 2)}) {
        Start(scheme);
        server.TakeRequests();
        baggage->ReadItem("a.wav");
        baggage->ReadItem("a.wav");
        const auto requests = server.TakeRequests();
        EXPECT_EQ(std::ranges::count_if(requests,
                                        [](const TServerRequest& request) {
                                            return IsSizeQuery(request) ||
                                                   (request.Verb == "GET" && request.Header("range").empty());
                                        }),
                  sizeQueries)
            << scheme;
    }
}

// The protocol gives a path at most 1024 bytes; a longer one is sent without a body, which the server refuses.
TEST_F(Remote, APostPathOfMoreThan1024BytesGoesWithoutBody)
{
    for (const int length : {1024, 1025}) {
        const QString path = QString(length - 6, u'p') + "/a.bag";
        EXPECT_THROW(TBaggage().Open(server.Url('/' + path, "httpbag")), EBaggage);
        const std::vector<TServerRequest> requests = server.TakeRequests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].Target, "/bfwebbag");
        EXPECT_EQ(requests[0].Body.empty(), length > 1024) << length;
    }
}

TEST_F(Remote, AnUnwritableCacheWarnsOnce)
{
    qputenv("XDG_CACHE_HOME", home.Write("a file", "").toUtf8());
    Start();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(baggage->ReadItem("a.wav", Caching), Sound);
    EXPECT_EQ(boxes.Texts.size(), 1);
}

TEST_F(Remote, APlainRequestGivesTheAnswerOrTheFailure)
{
    EXPECT_EQ(SendHttpRequest(server.Url("/none"), "GET", {}),
              "HttpQueryInfo with HTTP_QUERY_STATUS_CODE returned 404!");
    EXPECT_THAT(SendHttpRequest("no address", "GET", {}), HasSubstr("InternetCrackUrl: "));
    server.SetHandler([](const TServerRequest& request) { return TServerReply{.Body = request.Body}; });
    EXPECT_EQ(SendHttpRequest(server.Url("/log"), "POST", "data=1"), "data=1");
}

TEST_F(Remote, TheDebugLogIsPostedToThePortalsLogPath)
{
    SetDebugLogPoster(MakeDebugLogPoster(server.Url()));
    const TScopeExit removePoster([] { SetDebugLogPoster({}); });
    UploadDebugLog("line one", true);
    server.SetHandler([](const TServerRequest&) { return TServerReply{.Status = 500}; });
    UploadDebugLog("line two", false);
    const std::vector<TServerRequest> requests = server.TakeRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].Verb, "POST");
    EXPECT_EQ(requests[0].Target, "/lmsutils/lmslog");
    EXPECT_EQ(requests[0].Body, "dir=debug&data=line%20one");
    EXPECT_EQ(requests[1].Body, "data=line%20two");
}
