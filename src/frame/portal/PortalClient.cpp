#include "frame/portal/PortalClient.h"

#include "base/program/FrameState.h"
#include "base/program/RunOptions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/gui/Keyboard.h"
#include "platform/net/Http.h"

#include <QUuid>

#include <chrono>
#include <optional>

namespace {

constexpr char ApiPath[] = "/lmsutils/lmsapi";
constexpr std::chrono::milliseconds Timeout{10'000};
// The code that the HTTP client gives its own time-outs.
constexpr int CurlTimedOut = 28;
// The portal answers with short texts. Of a longer answer its head is kept: the status still decides.
constexpr std::size_t LongestAnswer = std::size_t(4) << 20;
constexpr std::size_t LargestPage = std::size_t(64) << 20;

THttpClient& PortalClient()
{
    static THttpClient client("Portal", {.Connect = Timeout, .Stall = Timeout});
    return client;
}

bool IsKept(unsigned char c)
{
    constexpr std::string_view marks = "!$'()*-.@_";
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           marks.find(char(c)) != std::string_view::npos;
}

} // namespace

std::string UrlEncode(std::string_view text)
{
    constexpr char digits[] = "0123456789abcdef";
    std::string encoded;
    for (const char c : text) {
        if (c == '\0')
            break;
        const auto byte = static_cast<unsigned char>(c);
        if (IsKept(byte))
            encoded += c;
        else
            encoded += {'%', digits[byte >> 4], digits[byte & 15]};
    }
    return encoded;
}

QString PortalRequestUrl(const QString& query)
{
    return RunOptions().PortalHost + ApiPath + "?" + query;
}

TPortalAnswer PortalRequest(const QString& url, const std::string& verb, const std::string* rawBody,
                            const std::string& textBody)
{
    if (IsCtrlAltDown())
        throw EAbort("Fake!");
    using Clock = std::chrono::steady_clock;
    TPortalAnswer answer;
    // A server that keeps sending a byte now and then never stalls, yet would hold the Player for ever. So receiving
    // ends ten seconds after the answer began, and what came by then is the answer; and a request with nothing to
    // send but its head has no longer than it may take to connect and to receive.
    const Clock::time_point asked = Clock::now();
    std::optional<Clock::time_point> began;
    const auto isLate = [&] {
        const Clock::time_point now = Clock::now();
        return began ? now - *began > Timeout : !rawBody && now - asked > 2 * Timeout;
    };
    THttpRequest request{.Url = url, .Verb = verb, .KeepsHttps = true, .IsCancelled = isLate};
    request.Headers.push_back(rawBody ? "Content-Type: application/octet-stream"
                                      : "Content-Type: application/x-www-form-urlencoded");
    request.Body = rawBody ? *rawBody : textBody;
    request.OnData = [&](const THttpResponse& response, std::string_view block) {
        if (!began) {
            began = Clock::now();
            answer.Status = response.Status;
        }
        answer.Text += block.substr(0, LongestAnswer - answer.Text.size());
        return answer.Text.size() < LongestAnswer && !isLate();
    };
    try {
        answer.Status = PortalClient().Send(request).Status;
    } catch (const EAbort&) {
        if (!isLate())
            throw;
        if (!began)
            throw EHttpError(EHttpError::Stage::Receive, CurlTimedOut, "Timeout was reached");
    }
    return answer;
}

TPortalAnswer PortalLogin(const QString& userName, const QString& password)
{
    try {
        const std::string query =
            "m=login&u='" + UrlEncode(Utf8Encode(userName)) + "'&pw='" + UrlEncode(Utf8Encode(password)) + "'";
        return PortalRequest(PortalRequestUrl(QString::fromStdString(query)), "GET", nullptr);
    } catch (const std::exception& error) {
        return {-1, Utf8Encode(MessageOf(error))};
    }
}

QString PortalPageUrl(const QString& query)
{
    return PortalRequestUrl("m=request&" + query);
}

THttpResponse PortalPageRequest(const QString& url, const std::function<bool()>& isCancelled)
{
    return PortalClient().Send({.Url = url, .BodyLimit = LargestPage, .KeepsHttps = true, .IsCancelled = isCancelled});
}

TPortalAnswer PortalUpload(const std::string& data)
{
    const TFrameState& state = FrameState();
    const QString query =
        Format("m=upload&sid=%s&u=%d&uo=%d", QUuid(state.PortalSessionID).toString(QUuid::WithoutBraces).toUpper(),
               state.PortalUserID, state.PortalUsageOwnerID);
    return PortalRequest(PortalRequestUrl(query), "POST", &data);
}
