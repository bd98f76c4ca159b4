// A resource on a web server as a stream. Every read is one request for exactly the bytes wanted: a ranged GET, or
// for "httpbag://" addresses a POST, as docs/formats/container.md describes.
#pragma once

#include "base/DebugIF.h"
#include "coursedata/container/BagStream.h"
#include "coursedata/container/BaggageSession.h"

#include <span>

// Sends a form-encoded body. Gives the answer, or the text of the failure; never throws.
std::string SendHttpRequest(const QString& address, const std::string& verb, std::string_view body);
// Posts the debug log's lines to the paths of that server.
TDebugLogPoster MakeDebugLogPoster(const QString& host);
// The visible text of an error page.
std::string StripHtml(std::string text);

class THttpStream : public TStream
{
public:
    // How another thread follows and stops a read.
    struct TWatcher
    {
        std::function<void(std::int64_t bytesSoFar)> OnBlock;
        std::function<bool()> IsCancelled;
    };

    // Learns the resource's size. The name is that of the item, for diagnostics.
    THttpStream(TBaggageSession& session, const QString& address, const QString& name, TStreamModes modes);
    ~THttpStream() override;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    // A server is only read from.
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override { return size_; }
    std::int64_t ReadAt(std::int64_t position, std::span<char> buffer, const TWatcher& watcher = {});

    // Of the last change, in local time; 0 when unknown.
    TDateTime Date() const { return date_; }
    void SetOnProgress(TBaggageStream::TProgressEvent handler);

private:
    bool IsSizeKept() const;
    void QuerySize();
    THttpRequest NewRequest() const;
    THttpRequest ReadRequest(std::int64_t position, std::int64_t count) const;
    // The format of the line for the response hook takes the address and both headers.
    THttpResponse Send(const THttpRequest& request, const char* format);
    void CheckReadStatus(int status, const QString& statusText, std::int64_t count) const;
    void CheckReadAnswer(const THttpResponse& response, std::int64_t count) const;
    std::int64_t Fetch(std::int64_t position, std::span<char> buffer, const TWatcher& watcher);
    void ReportProgress(std::int64_t total, std::int64_t done);
    static void Report(const QString& line);
    QString Describe() const;
    QString DescribeModes() const;

    TBaggageSession& session_;
    const QString address_;
    const QString name_;
    const TStreamModes modes_;
    const bool isPost_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    TDateTime date_ = 0;
    TReadStatistics statistics_;
    std::mutex progressMutex_;
    TBaggageStream::TProgressEvent onProgress_;
};
