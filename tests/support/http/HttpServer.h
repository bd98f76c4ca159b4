// A small HTTP server on the loopback interface, for protocols of our own and for faults:
//     THttpServer server([](const TServerRequest& request) { return TServerReply{.Body = request.Target}; });
#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct TServerRequest
{
    // Empty for a header that was not sent.
    std::string Header(const std::string& lowerCaseName) const;

    std::string Verb;
    std::string Target; // path and query, as they were sent
    std::map<std::string, std::string> Headers;
    std::string Body;
};

struct TServerReply
{
    int Status = 200;
    std::vector<std::string> Headers; // "Name: value"; the length is added
    std::string Body;
    // Sends only so many bytes of the body, then closes the connection or falls silent.
    std::optional<std::size_t> CutAfter;
    std::optional<std::size_t> StallAfter;
};

class THttpServer
{
public:
    // Called on the server's threads, one call at a time.
    using THandler = std::function<TServerReply(const TServerRequest&)>;

    explicit THttpServer(THandler handler);
    ~THttpServer();

    void SetHandler(THandler handler);
    int Port() const { return port_; }
    QString Url(const QString& path = {}, const QString& scheme = "http") const;
    // The requests since the last call.
    std::vector<TServerRequest> TakeRequests();
    int ConnectionCount() const { return connectionCount_; }

private:
    void Accept(const std::stop_token& stop);
    void Converse(int socket, const std::stop_token& stop);
    TServerReply Answer(const TServerRequest& request);

    std::mutex mutex_;
    THandler handler_;
    std::vector<TServerRequest> requests_;
    std::atomic<int> connectionCount_ = 0;
    int listener_ = -1;
    int port_ = 0;
    std::jthread thread_;
};

// Serves files, keyed by path without the leading "/", by ranged GET and by the POST protocol of remote containers.
THttpServer::THandler ServeFiles(std::map<std::string, std::string> files);
