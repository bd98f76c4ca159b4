#include "coursedata/container/BagStream.h"

#include "base/DebugIF.h"
#include "coursedata/container/BagErrors.h"
#include "coursedata/container/BagObject.h"
#include "coursedata/container/BlockCache.h"
#include "coursedata/container/Locations.h"
#include "coursedata/container/ReadAhead.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int PageSize = 512;
constexpr int MostPages = 10;
// A server may claim any size.
constexpr std::int64_t LargestItemInMemory = 1 << 30;

class TWriteableFileStream : public TStream
{
public:
    explicit TWriteableFileStream(const QString& path) : file_(ResolvePath(path))
    {
        if (!file_.open(QFile::ReadWrite | QFile::ExistingOnly | QFile::Unbuffered))
            throw EFOpenError(Format("Cannot open file \"%s\". %s", path, file_.errorString()));
    }

    std::int64_t Read(void* buffer, std::int64_t count) override
    {
        return Checked(file_.read(static_cast<char*>(buffer), count));
    }
    std::int64_t Write(const void* buffer, std::int64_t count) override
    {
        return Checked(file_.write(static_cast<const char*>(buffer), count));
    }
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override
    {
        const std::int64_t position = SeekTarget(offset, origin, file_.pos(), file_.size());
        return Checked(file_.seek(position) ? position : -1);
    }

private:
    std::int64_t Checked(std::int64_t result) const
    {
        if (result < 0)
            throw EStreamError(file_.errorString());
        return result;
    }

    QFile file_;
};

} // namespace

QString ModesToText(TStreamModes modes, const QString& format)
{
    static constexpr std::pair<TStreamMode, const char*> words[] = {
        {smExternal, "External"},
        {smBaggageCache, "Baggage"},
        {smReadAhead, "ReadAhead"},
        {smCacheAfterRead, "CacheAfterRead"},
        {smReadPaged, "ReadPaged"},
        {smBuffered, "Buffered"},
        {smWriteable, "Writeable"},
        {smNoBuffer, "NoBuffer"},
        {smReload, "Reload"},
        {smLocalCache, "LocalCache"},
        {smAbortOnExcept, "AbortOnExcept"},
    };
    QStringList found;
    for (const auto& [mode, word] : words)
        if (modes.Has(mode))
            found << word;
    return found.isEmpty() ? QString() : Format(format, found.join(", "));
}

TBaggageStream::TBaggageStream(const TItemSource& source, TStreamModes modes, std::shared_ptr<TBaggageSession> session)
    : Modes(modes), session_(std::move(session)), isFromCache_(source.IsCachedCopy)
{
    try {
        OpenInternalStream(source);
    } catch (const Exception& error) {
        LogToPortal("TBaggage.OpenInternalStream #2");
        const QString message =
            Format("TBaggageStream.Create failed (%s)!\r\n%s", WithoutUserInfo(source.Name), error.Message());
        if (Modes.Has(smAbortOnExcept))
            throw EAbort(message);
        throw EBaggage(message);
    }

    if (http_ && source.Entry && Modes.Has(smCacheAfterRead)) {
        cacheSource_ = source.Location;
        cacheItem_ = AnsiToWide(source.Entry->Name);
    }
    if (!http_ || size_ > LargestItemInMemory)
        Modes.Exclude({smReadAhead, smCacheAfterRead});
    if (Modes.Has(smReadAhead))
        StartReadAhead();
}

TBaggageStream::~TBaggageStream()
{
    readAhead_.reset();
    if (Modes.Has(smBuffered) && std::ssize(buffer_) == size_)
        CacheItem(buffer_);
}

void TBaggageStream::OpenInternalStream(const TItemSource& source)
{
    if (source.Entry) {
        offset_ = source.Entry->Offset;
        isScrambled_ = source.Entry->IsScrambled;
    }
    if (source.Memory) {
        const std::size_t size = source.Entry ? std::size_t(source.Entry->Size) : std::string::npos;
        source_ = std::make_unique<TMemoryStream>(source.Memory->substr(std::exchange(offset_, 0), size));
    } else if (source.Location.isEmpty()) {
        throw EFOpenError(ExtractUrlFileName(source.Name).isEmpty() ? "No item was named."
                                                                    : "The course has no item of this name.");
    } else if (IsRemoteLocation(source.Location)) {
        auto http = std::make_unique<THttpStream>(*session_, source.Location, source.Name, Modes);
        http_ = http.get();
        date_ = http->Date();
        source_ = std::move(http);
    } else {
        if (Modes.Has(smWriteable))
            source_ = std::make_unique<TWriteableFileStream>(source.Location);
        else
            source_ = std::make_unique<TFileStream>(source.Location);
        if (!source.Entry)
            date_ = FromQDateTime(QFileInfo(ResolvePath(source.Location)).lastModified());
    }
    size_ = source.Entry ? source.Entry->Size : source_->Size();
}

void TBaggageStream::StartReadAhead()
{
    readAhead_ = std::make_unique<TReadAheadThread>(*session_, *http_, offset_, size_,
                                                    [this](std::string_view stored) { ReadAheadDone(stored); });
}

// On the read-ahead thread, which the URL cache allows.
void TBaggageStream::ReadAheadDone(std::string_view stored) const
{
    if (cacheItem_.isEmpty())
        return;
    std::string plain(stored);
    if (isScrambled_)
        UnscrambleBuffer(plain);
    CacheItem(plain);
}

void TBaggageStream::CacheItem(std::string_view plainBytes) const
{
    if (!cacheItem_.isEmpty() && !session_->Cache.Lookup(cacheSource_, cacheItem_, size_))
        session_->Cache.Store(cacheSource_, cacheItem_, plainBytes);
}

std::int64_t TBaggageStream::Read(void* buffer, std::int64_t count)
{
    if (position_ < 0 || position_ >= size_ || count <= 0)
        return 0;
    const std::int64_t start = GetTickCount();
    std::span bytes(static_cast<char*>(buffer), std::min(count, size_ - position_));
    bytes = bytes.first(ReadStored(position_, bytes));
    if (isScrambled_)
        UnscrambleBuffer(bytes);
    if (Modes.Has(smBuffered))
        KeepInBuffer({bytes.data(), bytes.size()});
    const std::int64_t got = std::ssize(bytes);
    position_ += got;

    const std::int64_t milliseconds = GetTickCount() - start;
    session_->ItemReads.Add(got, milliseconds);
    readRate_ = got * 1000 / std::max<std::int64_t>(milliseconds, 1);
    return got;
}

std::int64_t TBaggageStream::ReadStored(std::int64_t position, std::span<char> buffer)
{
    if (readAhead_) {
        readAhead_->Read(position, buffer);
        return std::ssize(buffer);
    }
    if (!Modes.Has(smReadPaged))
        return ReadSource(position, buffer);

    if (!pages_) {
        const auto fetch = [this](std::int64_t pageStart, std::span<char> page) {
            if (ReadSource(pageStart, page) < std::ssize(page))
                throw EReadError("Stream read error");
        };
        pages_ = std::make_unique<TBlockCache>(fetch, size_, PageSize, MostPages);
    }
    pages_->Read(position, buffer);
    return std::ssize(buffer);
}

std::int64_t TBaggageStream::ReadSource(std::int64_t position, std::span<char> buffer)
{
    source_->SetPosition(offset_ + position);
    return source_->Read(buffer.data(), std::ssize(buffer));
}

void TBaggageStream::KeepInBuffer(std::string_view bytes)
{
    if (position_ <= std::ssize(buffer_))
        buffer_.replace(position_, bytes.size(), bytes);
}

std::int64_t TBaggageStream::Write(const void* buffer, std::int64_t count)
{
    if (!Modes.Has(smWriteable) || !dynamic_cast<TWriteableFileStream*>(source_.get()) || position_ < 0)
        throw EBaggage("TBaggageStream.Write not permitted!");
    pages_.reset();
    source_->SetPosition(offset_ + position_);
    const std::int64_t written = source_->Write(buffer, count);
    position_ += written;
    return written;
}

std::int64_t TBaggageStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    return position_ = SeekTarget(offset, origin, position_, size_);
}

void TBaggageStream::ConvertToMemory()
{
    if (!http_)
        return;
    if (size_ > LargestItemInMemory)
        throw EStreamError("Out of memory while expanding memory stream");
    std::string bytes(size_, '\0');
    if (ReadStored(0, bytes) < size_)
        throw EReadError("Stream read error");
    readAhead_.reset();
    http_ = nullptr;
    source_ = std::make_unique<TMemoryStream>(std::move(bytes));
    offset_ = 0;
}

void TBaggageStream::SetOnProgress(TProgressEvent handler)
{
    if (http_)
        http_->SetOnProgress(std::move(handler));
}
