#include "coursedata/container/HttpStream.h"

#include "base/BFMisc.h"
#include "coursedata/container/BagErrors.h"
#include "coursedata/container/Locations.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"

#include <QDateTime>

#include <algorithm>

namespace {

constexpr std::size_t LongestErrorPage = 16384;
constexpr std::size_t LongestPostPath = 1024;

enum class PostOperation : std::uint8_t
{
    QuerySize = 0xA1,
    Read = 0xA2
};

std::string BuildBagRequest(PostOperation operation, const QString& address, std::int64_t position = 0,
                            std::int64_t count = 0)
{
    const std::string path = WideToAnsi(address.section(u'/', 3));
    if (path.empty() || path.size() > LongestPostPath)
        return {};
    TMemoryStream body;
    body.WriteValue(operation);
    body.WriteValue(std::uint16_t(path.size()));
    body.WriteBytes(path);
    if (operation == PostOperation::Read) {
        body.WriteValue(std::uint32_t(position));
        body.WriteValue(std::uint32_t(count));
    }
    return body.Bytes();
}

QString GetRawHeaders(const std::string& headers)
{
    QStringList lines = SplitLines(AnsiToWide(headers));
    for (QString& line : lines)
        line.prepend("> ");
    return lines.join("\r\n");
}

QString StatusMessage(int status, const QString& statusText)
{
    return Format("HttpQueryInfo returned %d (%s)!", status,
                  statusText.isEmpty() ? "Cannot retrieve status text!" : statusText);
}

QString StatusMessage(const THttpResponse& response)
{
    return StatusMessage(response.Status, response.StatusText);
}

std::int64_t ContentLength(const THttpResponse& response)
{
    if (!response.ContentLength)
        throw EWinInetBaggage("HttpQueryInfo (HTTP_QUERY_CONTENT_LENGTH)", "The answer has no length", response.Status);
    return *response.ContentLength;
}

std::int64_t ParseSizeAnswer(const std::string& answer)
{
    if (answer.size() < sizeof(std::uint32_t))
        throw EWinInetBaggage("InternetReadFile", "The answer is too short", HttpStatus::Ok);
    if (answer.size() > sizeof(std::uint32_t))
        throw Exception(Format("Server returned unexpected data on POST: %s", answer));
    return TMemoryStream(answer).ReadValue<std::uint32_t>();
}

void DeleteStretches(std::string& text, std::string_view first, std::string_view last)
{
    for (std::size_t start = 0; (start = text.find(first, start)) != text.npos;) {
        const std::size_t end = text.find(last, start);
        if (end == text.npos)
            return;
        text.erase(start, end + last.size() - start);
    }
}

} // namespace

std::string StripHtml(std::string text)
{
    DeleteStretches(text, "<script>", "</script>");
    DeleteStretches(text, "<style>", "</style>");
    DeleteStretches(text, "<", ">");
    for (std::size_t gap = 0; (gap = text.find("\r\n\r\n", gap)) != text.npos;)
        text.erase(gap, 2);
    return text;
}

std::string SendHttpRequest(const QString& address, const std::string& verb, std::string_view body)
{
    try {
        const THttpResponse response = THttpClient(BaggageAgent)
                                           .Send({.Url = address,
                                                  .Verb = verb,
                                                  .Headers = {"Content-Type: application/x-www-form-urlencoded"},
                                                  .Body = std::string(body)});
        if (response.Status == HttpStatus::Ok)
            return response.Body;
        return WideToAnsi(Format("HttpQueryInfo with HTTP_QUERY_STATUS_CODE returned %d!", response.Status));
    } catch (const EHttpError& error) {
        return WideToAnsi(EWinInetBaggage(error).Message());
    }
}

TDebugLogPoster MakeDebugLogPoster(const QString& host)
{
    return [host](const std::string& path, const std::string& body) {
        SendHttpRequest(host + AnsiToWide(path), "POST", body);
    };
}

THttpStream::THttpStream(TBaggageSession& session, const QString& address, const QString& name, TStreamModes modes)
    : session_(session), address_(address), name_(name), modes_(modes), isPost_(IsHttpBagUrl(address))
{
    const std::int64_t start = GetTickCount();
    if (const auto known = IsSizeKept() ? session_.KnownSize(address_) : std::nullopt)
        size_ = *known;
    else
        QuerySize();
    Report(Format("THttpStream.Create (%s): %d ms%s", Describe(), GetTickCount() - start, DescribeModes()));
}

THttpStream::~THttpStream()
{
    Report(Format("THttpStream.Destroy (%s): %d bytes, %d ms, %d read%s%s", Describe(), statistics_.Bytes.load(),
                  statistics_.Milliseconds.load(), statistics_.Reads.load(), PluralSuffix(statistics_.Reads),
                  DescribeModes()));
}

// A server that speaks the POST protocol is asked for each stream, as it may serve what it likes.
bool THttpStream::IsSizeKept() const
{
    return !isPost_ && HasBagExtension(address_);
}

THttpRequest THttpStream::NewRequest() const
{
    THttpRequest request{.Url = address_, .MayAskForCredentials = session_.IsMainThread()};
    if (isPost_) {
        request.Url = "http://" + address_.section(u'/', 2, 2) + "/bfwebbag";
        request.Verb = "POST";
        request.Headers = {"Content-Type: application/octet-stream"};
    }
    if (modes_.Has(smReload))
        request.Headers.insert(request.Headers.end(), {"Cache-Control: no-cache", "Pragma: no-cache"});
    return request;
}

THttpResponse THttpStream::Send(const THttpRequest& request, const char* format)
{
    try {
        THttpResponse response = session_.Client.Send(request);
        if (BagHttpResponseProc)
            BagHttpResponseProc(
                WideToAnsi(Format(format, WithoutUserInfo(address_), GetRawHeaders(response.RequestHeaders),
                                  GetRawHeaders(response.ResponseHeaders))));
        return response;
    } catch (const EHttpError& error) {
        throw EWinInetBaggage(error);
    } catch (const EHttpCancelled&) {
        throw EBaggage("InternetErrorDlg: Operation cancelled!");
    }
}

void THttpStream::QuerySize()
{
    std::string body;
    THttpRequest request = NewRequest();
    if (isPost_)
        request.Body = BuildBagRequest(PostOperation::QuerySize, address_);
    request.OnData = [&](const THttpResponse& head, std::string_view block) {
        body += block.substr(0, LongestErrorPage - body.size());
        const bool isResource = !isPost_ && head.Status == HttpStatus::Ok;
        return !isResource && body.size() < LongestErrorPage;
    };

    THttpResponse response;
    while (response.Status == 0) {
        try {
            body.clear();
            response = Send(request, "THttpStream.Create: %s\r\nRequest:\r\n%s\r\nResponse:\r\n%s");
        } catch (const EWinInetBaggage& error) {
            // The server's refusal tells more than the broken connection that came with it.
            if (error.AnswerStatus != 0 && error.AnswerStatus != HttpStatus::Ok)
                throw EBaggage(Format("%s\r\n%s", StatusMessage(error.AnswerStatus, error.AnswerStatusText),
                                      "Cannot retrieve response!"));
            LogToPortal(WideToAnsi(Format("THttpStream.Create: %s)", error.Message())));
            if (modes_.Has(smAbortOnExcept) || !session_.AskRetry(error.Message()))
                throw;
        }
    }
    if (response.Status != HttpStatus::Ok)
        throw EBaggage(Format("%s\r\n%s", StatusMessage(response), StripHtml(body)));

    size_ = isPost_ ? ParseSizeAnswer(body) : ContentLength(response);
    if (IsSizeKept())
        session_.KeepSize(address_, size_);
    if (!isPost_ && response.LastModified)
        date_ = FromQDateTime(QDateTime::fromSecsSinceEpoch(*response.LastModified));
}

THttpRequest THttpStream::ReadRequest(std::int64_t position, std::int64_t count) const
{
    THttpRequest request = NewRequest();
    if (isPost_)
        request.Body = BuildBagRequest(PostOperation::Read, address_, position, count);
    else if (count != size_)
        request.Headers.push_back(WideToAnsi(Format("Range: bytes=%u-%u", position, position + count - 1)));
    return request;
}

void THttpStream::CheckReadStatus(int status, const QString& statusText, std::int64_t count) const
{
    const bool isRanged = !isPost_ && count != size_;
    if (isRanged && status != HttpStatus::PartialContent)
        throw Exception("Server did not return partial content!");
    if (!isRanged && status != HttpStatus::Ok)
        throw Exception(StatusMessage(status, statusText));
}

void THttpStream::CheckReadAnswer(const THttpResponse& response, std::int64_t count) const
{
    CheckReadStatus(response.Status, response.StatusText, count);
    if (!isPost_ && ContentLength(response) != count)
        throw Exception("Server response has incorrect length!");
}

std::int64_t THttpStream::Fetch(std::int64_t position, std::span<char> buffer, const TWatcher& watcher)
{
    const std::int64_t count = std::ssize(buffer);
    std::int64_t got = 0;
    THttpRequest request = ReadRequest(position, count);
    request.IsCancelled = watcher.IsCancelled;
    request.OnData = [&](const THttpResponse& head, std::string_view block) {
        CheckReadAnswer(head, count);
        const std::size_t taken = block.copy(buffer.data() + got, count - got);
        got += taken;
        if (watcher.OnBlock)
            watcher.OnBlock(got);
        ReportProgress(count, got);
        return taken == block.size();
    };
    CheckReadAnswer(Send(request, "THttpStream.Read: %s\r\nRequest:\r\n%s\r\nResponse:\r\n%s"), count);
    return got;
}

std::int64_t THttpStream::ReadAt(std::int64_t position, std::span<char> buffer, const TWatcher& watcher)
{
    const std::int64_t start = GetTickCount();
    const std::int64_t count = position < 0 ? 0 : std::min(std::ssize(buffer), size_ - position);
    std::int64_t got = 0;
    while (count > 0) {
        try {
            got = Fetch(position, buffer.first(count), watcher);
            break;
        } catch (const EWinInetBaggage& error) {
            if (error.AnswerStatus != 0)
                CheckReadStatus(error.AnswerStatus, error.AnswerStatusText, count);
            if (!error.IsTransferFailure || !session_.AskRetry(error.Message()))
                throw;
        }
    }

    const std::int64_t milliseconds = std::max<std::int64_t>(GetTickCount() - start, 1);
    statistics_.Add(got, milliseconds);
    session_.HttpReads.Add(got, milliseconds);
    Report(Format("THttpStream.Read (%s): %d bytes, %d ms, Data Rate: %f KB/s%s", Describe(), got, milliseconds,
                  got * 1000.0 / milliseconds / 1024, DescribeModes()));
    return got;
}

std::int64_t THttpStream::Read(void* buffer, std::int64_t count)
{
    const std::int64_t got =
        ReadAt(position_, {static_cast<char*>(buffer), std::size_t(std::max<std::int64_t>(count, 0))});
    position_ += got;
    return got;
}

std::int64_t THttpStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    return position_ = SeekTarget(offset, origin, position_, size_);
}

void THttpStream::SetOnProgress(TBaggageStream::TProgressEvent handler)
{
    const std::scoped_lock lock(progressMutex_);
    onProgress_ = std::move(handler);
}

void THttpStream::ReportProgress(std::int64_t total, std::int64_t done)
{
    std::unique_lock lock(progressMutex_);
    const TBaggageStream::TProgressEvent handler = onProgress_;
    lock.unlock();

    bool abort = false;
    if (handler)
        handler(total, done, abort);
    if (abort)
        throw EAbort();
}

void THttpStream::Report(const QString& line)
{
    if (BagHttpStatisticsProc)
        BagHttpStatisticsProc(WideToAnsi(line));
}

QString THttpStream::DescribeModes() const
{
    return ModesToText(modes_, " [%s]");
}

QString THttpStream::Describe() const
{
    return modes_.Has(smExternal) ? WithoutUserInfo(name_)
                                  : Format("%s@%s", name_, ExtractUrlFileName(WithoutUserInfo(address_)));
}
