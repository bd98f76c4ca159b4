#include "platform/net/Transfer.h"

#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "platform/net/HttpMemory.h"

#include <QList>

#include <algorithm>

namespace {

constexpr const char* Protocols = "http,https";
constexpr long MostRedirects = 10;
constexpr int PollIntervalMs = 50;
constexpr long ReceiveBufferSize = 256 * 1024;

QByteArray RequestUrl(const QString& url)
{
    QByteArray escaped;
    for (const char byte : url.toUtf8())
        escaped += byte > ' ' && byte <= '~' ? QByteArray(1, byte) : QByteArray(1, byte).toPercentEncoding();
    return escaped;
}

std::string MaskSecret(std::string_view line)
{
    constexpr std::string_view secrets[] = {"Authorization", "Proxy-Authorization", "Cookie", "Set-Cookie"};
    const std::string_view name = line.substr(0, line.find(':'));
    const bool isSecret = std::ranges::any_of(secrets, [&](std::string_view s) { return AnsiSameText(s, name); });
    return isSecret ? std::string(name) + ": ***" : std::string(line);
}

std::string MaskedLines(std::string_view text)
{
    std::string lines;
    for (const QByteArray& line : QByteArrayView(text).toByteArray().split('\n')) {
        if (line.trimmed().isEmpty())
            break;
        lines += MaskSecret(line.trimmed().toStdString()) + "\r\n";
    }
    return lines;
}

} // namespace

QString ServerOfUrl(const QString& url)
{
    const std::unique_ptr<CURLU, TCurlDeleter<&TCurlFunctions::UrlCleanup>> parts(Curl().Url());
    if (const CURLUcode result = Curl().UrlSet(parts.get(), CURLUPART_URL, RequestUrl(url).constData(), 0))
        throw EHttpError(EHttpError::Stage::Address, CURLE_URL_MALFORMAT, Curl().UrlStrerror(result));
    const auto part = [&](CURLUPart which) {
        char* text = nullptr;
        Curl().UrlGet(parts.get(), which, &text, CURLU_DEFAULT_PORT);
        const std::unique_ptr<char, TCurlDeleter<&TCurlFunctions::Free>> owner(text);
        return QString(text).toLower();
    };
    const QString scheme = part(CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        throw EHttpError(EHttpError::Stage::Address, CURLE_UNSUPPORTED_PROTOCOL,
                         Curl().EasyStrerror(CURLE_UNSUPPORTED_PROTOCOL));
    return scheme + "://" + part(CURLUPART_HOST) + ':' + part(CURLUPART_PORT);
}

TTransfer::TTransfer(const THttpRequest& request, const QString& url, const std::string& agent, THttpTimeouts timeouts)
    : request_(request), timeouts_(timeouts), handle_(Curl().EasyInit()), cookies_(THttpMemory::Instance().Cookies())
{
    if (!handle_)
        throw std::bad_alloc();
    Set(CURLOPT_URL, RequestUrl(url).constData());
    Set(CURLOPT_PATH_AS_IS, 1L);
    Set(CURLOPT_PROTOCOLS_STR, Protocols);
    const bool isSecure = url.startsWith("https:", Qt::CaseInsensitive);
    Set(CURLOPT_REDIR_PROTOCOLS_STR, request.KeepsHttps && isSecure ? "https" : Protocols);
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, MostRedirects);
    Set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    Set(CURLOPT_USERAGENT, agent.c_str());
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_CONNECTTIMEOUT_MS, long(timeouts.Connect.count()));
    Set(CURLOPT_BUFFERSIZE, ReceiveBufferSize);
    Set(CURLOPT_ERRORBUFFER, errorText_);
    Set(CURLOPT_FILETIME, 1L);
    Set(CURLOPT_COOKIEFILE, "");
    for (const std::string& cookie : cookies_)
        Set(CURLOPT_COOKIELIST, cookie.c_str());
    SetMessage();
    SetLogins(url);
    SetCallbacks();
}

void TTransfer::SetMessage()
{
    const auto addHeader = [this](const char* line) { headers_.reset(Curl().SlistAppend(headers_.release(), line)); };
    addHeader("Expect:");
    for (const std::string& line : request_.Headers)
        addHeader(line.c_str());
    Set(CURLOPT_HTTPHEADER, headers_.get());

    if (request_.Verb == "POST" || !request_.Body.empty()) {
        Set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request_.Body.size()));
        Set(CURLOPT_POSTFIELDS, request_.Body.data());
    }
    const bool isImplied = request_.Verb == "POST" || (request_.Verb == "GET" && request_.Body.empty());
    if (!isImplied)
        Set(CURLOPT_CUSTOMREQUEST, request_.Verb.c_str());
}

void TTransfer::SetLogins(const QString& url)
{
    const auto setLogin = [this](const QString& server, CURLoption user, CURLoption password, CURLoption methods) {
        if (const auto login = THttpMemory::Instance().FindLogin(server)) {
            Set(user, login->Credentials.UserName.toUtf8().constData());
            Set(password, login->Credentials.Password.toUtf8().constData());
            Set(methods, login->Methods);
        }
    };
    setLogin(ServerOfUrl(url), CURLOPT_USERNAME, CURLOPT_PASSWORD, CURLOPT_HTTPAUTH);
    setLogin({}, CURLOPT_PROXYUSERNAME, CURLOPT_PROXYPASSWORD, CURLOPT_PROXYAUTH);
}

void TTransfer::SetCallbacks()
{
    const curl_write_callback onData = [](char* data, std::size_t, std::size_t size, void* context) {
        auto& self = *static_cast<TTransfer*>(context);
        try {
            self.isEndedByReceiver_ = !self.TakeBlock({data, size});
        } catch (...) {
            self.receiverFailure_ = std::current_exception();
            self.isEndedByReceiver_ = true;
        }
        return self.isEndedByReceiver_ ? std::size_t(CURL_WRITEFUNC_ERROR) : size;
    };
    Set(CURLOPT_WRITEFUNCTION, onData);
    Set(CURLOPT_WRITEDATA, this);

    // Only the trace shows the headers that libcurl really sent.
    const curl_debug_callback onTrace = [](CURL*, curl_infotype kind, char* data, std::size_t size, void* context) {
        static_cast<TTransfer*>(context)->NoteHeaders(kind, {data, size});
        return 0;
    };
    Set(CURLOPT_DEBUGFUNCTION, onTrace);
    Set(CURLOPT_DEBUGDATA, this);
    Set(CURLOPT_VERBOSE, 1L);
}

void TTransfer::NoteHeaders(curl_infotype kind, std::string_view text)
{
    if (kind == CURLINFO_HEADER_OUT) {
        response_.RequestHeaders = MaskedLines(text);
    } else if (kind == CURLINFO_HEADER_IN) {
        if (text.starts_with("HTTP/")) {
            response_.ResponseHeaders.clear();
            response_.StatusText = AnsiToWide(text).section(u' ', 2).trimmed();
        }
        response_.ResponseHeaders += MaskedLines(text);
    }
}

void TTransfer::ReadHead()
{
    if (std::exchange(hasHead_, true))
        return;
    const auto known = [this](CURLINFO info) {
        const auto value = Info<curl_off_t>(info);
        return value < 0 ? std::nullopt : std::optional<std::int64_t>(value);
    };
    response_.Status = int(Info<long>(CURLINFO_RESPONSE_CODE));
    response_.ContentLength = known(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
    response_.LastModified = known(CURLINFO_FILETIME_T);
}

bool TTransfer::TakeBlock(std::string_view block)
{
    ReadHead();
    if (WantsCredentials())
        return false;
    if (request_.OnData)
        return request_.OnData(response_, block);
    if (block.size() > request_.BodyLimit - response_.Body.size())
        throw EHttpError(EHttpError::Stage::Receive, CURLE_FILESIZE_EXCEEDED, "The answer is too long");
    response_.Body += block;
    return true;
}

std::int64_t TTransfer::BytesMoved() const
{
    return Info<curl_off_t>(CURLINFO_SIZE_DOWNLOAD_T) + Info<curl_off_t>(CURLINFO_SIZE_UPLOAD_T) +
           Info<long>(CURLINFO_HEADER_SIZE);
}

CURLcode TTransfer::Wait(CURLM* connections)
{
    using Clock = std::chrono::steady_clock;
    Curl().MultiAddHandle(connections, handle_.get());
    const TScopeExit detach([&] { Curl().MultiRemoveHandle(connections, handle_.get()); });

    std::int64_t moved = 0;
    for (auto lastMove = Clock::now();;) {
        int count = 0;
        if (Curl().MultiPerform(connections, &count) != CURLM_OK)
            return CURLE_FAILED_INIT;
        if (const CURLMsg* done = Curl().MultiInfoRead(connections, &count))
            return done->data.result;
        if (request_.IsCancelled && request_.IsCancelled())
            throw EAbort();

        const bool isConnecting = response_.RequestHeaders.empty();
        if (const std::int64_t now = BytesMoved(); std::exchange(moved, now) != now || isConnecting)
            lastMove = Clock::now();
        else if (Clock::now() - lastMove > timeouts_.Stall)
            return CURLE_OPERATION_TIMEDOUT;
        Curl().MultiPoll(connections, nullptr, 0, PollIntervalMs, nullptr);
    }
}

THttpResponse TTransfer::Run(CURLM* connections)
{
    const CURLcode result = Wait(connections);
    KeepCookies();
    if (receiverFailure_)
        std::rethrow_exception(receiverFailure_);
    ReadHead();
    // A proxy that refuses a tunnel leaves the request itself without an answer.
    if (Info<long>(CURLINFO_HTTP_CONNECTCODE) == HttpStatus::ProxyAuthenticationRequired)
        response_.Status = HttpStatus::ProxyAuthenticationRequired;
    else if (result != CURLE_OK && !isEndedByReceiver_) {
        EHttpError error(response_.Status ? EHttpError::Stage::Receive : EHttpError::Stage::Send, result,
                         *errorText_ ? errorText_ : Curl().EasyStrerror(result));
        error.AnswerStatus = response_.Status;
        error.AnswerStatusText = response_.StatusText;
        throw error;
    }
    return response_;
}

void TTransfer::KeepCookies() const
{
    const TList list(Info<curl_slist*>(CURLINFO_COOKIELIST));
    std::vector<std::string> cookies;
    for (const curl_slist* item = list.get(); item; item = item->next)
        cookies.emplace_back(item->data);
    THttpMemory::Instance().UpdateCookies(cookies_, cookies);
}

bool TTransfer::WantsCredentials() const
{
    const bool isRefused =
        response_.Status == HttpStatus::Unauthorized || response_.Status == HttpStatus::ProxyAuthenticationRequired;
    return isRefused && request_.MayAskForCredentials && THttpMemory::Instance().Prompt && OfferedMethods() != 0;
}

QString TTransfer::FinalUrl() const
{
    return Info<char*>(CURLINFO_EFFECTIVE_URL);
}

long TTransfer::OfferedMethods() const
{
    return Info<long>(response_.Status == HttpStatus::Unauthorized ? CURLINFO_HTTPAUTH_AVAIL
                                                                   : CURLINFO_PROXYAUTH_AVAIL);
}
