#include "support/http/HttpServer.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"
#include "platform/core/Text.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <list>
#include <sstream>
#include <utility>

namespace {

bool WaitUntilReadable(int socket, const std::stop_token& stop)
{
    for (pollfd watch{socket, POLLIN, 0}; !stop.stop_requested();)
        if (::poll(&watch, 1, 20) > 0)
            return true;
    return false;
}

bool Receive(int socket, std::string& input, const std::stop_token& stop)
{
    char block[16384];
    const ssize_t count = WaitUntilReadable(socket, stop) ? ::recv(socket, block, sizeof block, 0) : 0;
    input.append(block, std::max<ssize_t>(count, 0));
    return count > 0;
}

TServerRequest ParseHead(const std::string& head)
{
    TServerRequest request;
    std::istringstream lines(head);
    lines >> request.Verb >> request.Target;
    std::string line;
    for (std::getline(lines, line); std::getline(lines, line);)
        if (const std::size_t colon = line.find(':'); colon != line.npos)
            request.Headers[AnsiLowerCase(line.substr(0, colon))] = AnsiTrim(line.substr(colon + 1));
    return request;
}

std::optional<TServerRequest> ReceiveRequest(int socket, const std::stop_token& stop)
{
    constexpr std::string_view EndOfHead = "\r\n\r\n";
    std::string input;
    while (input.find(EndOfHead) == input.npos)
        if (!Receive(socket, input, stop))
            return std::nullopt;
    const std::size_t headSize = input.find(EndOfHead) + EndOfHead.size();
    TServerRequest request = ParseHead(input.substr(0, headSize));
    request.Body = input.substr(headSize);
    while (request.Body.size() < std::stoul("0" + request.Header("content-length")))
        if (!Receive(socket, request.Body, stop))
            return std::nullopt;
    return request;
}

void SendReply(int socket, const TServerReply& reply)
{
    std::string bytes = "HTTP/1.1 " + std::to_string(reply.Status) + (reply.Status < 400 ? " OK\r\n" : " Failed\r\n");
    for (const std::string& header : reply.Headers)
        bytes += header + "\r\n";
    bytes += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\n\r\n";
    bytes.append(reply.Body, 0, reply.CutAfter.value_or(reply.StallAfter.value_or(bytes.npos)));
    ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

const TServerReply NotFound{.Status = 404, .Body = "<html><style>p {}</style><p>No such file</p></html>"};

TServerReply AnswerPost(const std::map<std::string, std::string>& files, const std::string& requestBody)
{
    constexpr std::uint8_t SizeQuery = 0xA1;
    if (requestBody.empty())
        return {.Status = 400};
    TMemoryStream body(requestBody);
    const auto operation = body.ReadValue<std::uint8_t>();
    const auto file = files.find(body.ReadBytes(body.ReadValue<std::uint16_t>()));
    if (file == files.end())
        return NotFound;
    if (operation == SizeQuery) {
        TMemoryStream size;
        size.WriteValue(std::uint32_t(file->second.size()));
        return {.Body = size.Bytes()};
    }
    const auto position = body.ReadValue<std::uint32_t>();
    return {.Body = file->second.substr(position, body.ReadValue<std::uint32_t>())};
}

} // namespace

std::string TServerRequest::Header(const std::string& lowerCaseName) const
{
    const auto found = Headers.find(lowerCaseName);
    return found == Headers.end() ? std::string() : found->second;
}

THttpServer::THttpServer(THandler handler)
    : handler_(std::move(handler)), listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto* const generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    if (::bind(listener_, generic, size) != 0 || ::listen(listener_, SOMAXCONN) != 0 ||
        ::getsockname(listener_, generic, &size) != 0)
        throw Exception("The test server cannot listen: " + SysErrorMessage(errno));
    port_ = ntohs(address.sin_port);
    thread_ = std::jthread([this](const std::stop_token& stop) { Accept(stop); });
}

THttpServer::~THttpServer()
{
    thread_ = {};
    ::close(listener_);
}

void THttpServer::Accept(const std::stop_token& stop)
{
    std::list<std::jthread> conversations;
    while (WaitUntilReadable(listener_, stop)) {
        ++connectionCount_;
        conversations.emplace_back([this, stop, socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)] {
            Converse(socket, stop);
            ::close(socket);
        });
    }
}

void THttpServer::Converse(int socket, const std::stop_token& stop)
{
    while (const auto request = ReceiveRequest(socket, stop)) {
        const TServerReply reply = Answer(*request);
        SendReply(socket, reply);
        if (reply.CutAfter)
            return;
    }
}

TServerReply THttpServer::Answer(const TServerRequest& request)
{
    const std::scoped_lock lock(mutex_);
    requests_.push_back(request);
    try {
        return handler_(request);
    } catch (const std::exception& error) {
        return {.Status = 500, .Body = error.what()};
    }
}

void THttpServer::SetHandler(THandler handler)
{
    const std::scoped_lock lock(mutex_);
    handler_ = std::move(handler);
}

QString THttpServer::Url(const QString& path, const QString& scheme) const
{
    return scheme + "://127.0.0.1:" + QString::number(port_) + path;
}

std::vector<TServerRequest> THttpServer::TakeRequests()
{
    const std::scoped_lock lock(mutex_);
    return std::exchange(requests_, {});
}

THttpServer::THandler ServeFiles(std::map<std::string, std::string> files)
{
    return [files = std::move(files)](const TServerRequest& request) -> TServerReply {
        if (request.Verb == "POST")
            return request.Target == "/bfwebbag" ? AnswerPost(files, request.Body) : NotFound;
        const auto file = files.find(request.Target.substr(1));
        if (file == files.end())
            return NotFound;
        std::size_t first = 0;
        std::size_t last = 0;
        if (std::sscanf(request.Header("range").c_str(), "bytes=%zu-%zu", &first, &last) != 2)
            return {.Body = file->second};
        return {.Status = 206, .Body = file->second.substr(first, last - first + 1)};
    };
}
