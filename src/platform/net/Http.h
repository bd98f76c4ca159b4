// HTTP and HTTPS requests. Addresses are sent as given, certificates are always verified, and redirects lead to
// http and https only. Credentials and cookies stay in memory, and all clients of the process share them.
#pragma once

#include "platform/core/Exceptions.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// No complete answer arrived. An answer with an error status is not an EHttpError.
struct EHttpError : Exception
{
    enum class Stage
    {
        Address,
        Send,
        Receive
    };

    EHttpError(Stage stage, int code, QString cause) : Exception(std::move(cause)), FailedStage(stage), Code(code) {}

    Stage FailedStage;
    int Code;
    // Of an answer whose body broke off: a server that refused the request says so in its status.
    int AnswerStatus = 0;
    QString AnswerStatusText;
};

// The user declined to give credentials.
struct EHttpCancelled : Exception
{
    EHttpCancelled() : Exception("Operation cancelled!") {}
};

namespace HttpStatus {
inline constexpr int Ok = 200;
inline constexpr int PartialContent = 206;
inline constexpr int Unauthorized = 401;
inline constexpr int ProxyAuthenticationRequired = 407;
} // namespace HttpStatus

struct THttpResponse
{
    int Status = 0;
    QString StatusText;
    std::optional<std::int64_t> ContentLength;
    std::optional<std::int64_t> LastModified; // seconds since 1970
    // For logs: one header a line, with credentials and cookies masked.
    std::string RequestHeaders;
    std::string ResponseHeaders;
    std::string Body; // empty when the request has OnData
};

struct THttpRequest
{
    // Only what a request line cannot carry is escaped: blanks, control characters and what is not ASCII.
    QString Url;
    std::string Verb = "GET";
    std::vector<std::string> Headers; // "Name: value"
    std::string Body;
    // A longer answer fails, unless OnData takes it.
    std::size_t BodyLimit = std::size_t(64) << 20;
    // A redirect from https to http fails, for requests whose address carries a secret.
    bool KeepsHttps = false;
    // Whether a 401 or 407 answer may ask the user. Leave it off on worker threads.
    bool MayAskForCredentials = false;
    // Takes the body block by block; false ends the request without an error. What it throws comes out of Send.
    std::function<bool(const THttpResponse& response, std::string_view block)> OnData;
    // Polled while waiting; true ends the request with EAbort.
    std::function<bool()> IsCancelled;
};

struct THttpTimeouts
{
    std::chrono::milliseconds Connect{20'000};
    // The longest time in which no byte moves.
    std::chrono::milliseconds Stall{30'000};
};

// Keeps connections alive between requests. Several threads may send at once.
class THttpClient
{
public:
    explicit THttpClient(std::string agent, THttpTimeouts timeouts = {});
    ~THttpClient();

    // Throws EHttpError or EHttpCancelled.
    THttpResponse Send(const THttpRequest& request);

private:
    struct State;
    std::unique_ptr<State> state_;
};

struct TCredentials
{
    QString UserName;
    QString Password;
};
// Gives nothing when the user cancels. The server is named by scheme, host and port.
using TCredentialsPrompt = std::function<std::optional<TCredentials>(const QString& server, bool forProxy)>;
// Without a prompt, 401 and 407 are answers like any other.
void SetCredentialsPrompt(TCredentialsPrompt prompt);
