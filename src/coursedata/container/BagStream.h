// A read stream over exactly one item, whatever holds it. TBaggage::CreateStream makes it.
// One thread at a time may use a stream; it stays usable after its container was closed.
#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/Flags.h"
#include "platform/core/Streams.h"

#include <functional>
#include <memory>
#include <span>

enum TStreamMode : std::uint16_t
{
    smExternal = 1 << 0,       // the name is a path or an address, and no container is searched
    smBaggageCache = 1 << 1,   // the cached header and table of a remote container stand in for it while current
    smReadAhead = 1 << 2,      // a thread fetches a remote item ahead of the reader
    smCacheAfterRead = 1 << 3, // a remote container's item goes into the URL cache once it is complete
    smReadPaged = 1 << 4,      // small reads share pages of the source
    smBuffered = 1 << 5,       // what is read is also kept in memory
    smWriteable = 1 << 6,      // a file may be written to
    smNoBuffer = 1 << 7,       // always the case: files are read without a buffer of ours
    smReload = 1 << 8,         // requests bypass the caches on the way to the server
    smLocalCache = 1 << 9,     // no effect
    smAbortOnExcept = 1 << 10  // opening fails with EAbort, and without offering a retry
};
using TStreamModes = TFlags<TStreamMode>;

// The words of the modes, put into a format with one "%s"; empty without a mode.
QString ModesToText(TStreamModes modes, const QString& format);

class TBlockCache;
class THttpStream;
class TReadAheadThread;
class TBaggageSession;
struct TItemSource;

class TBaggageStream : public TStream
{
public:
    // Called after each block that arrives from a server, on the thread that fetches it.
    using TProgressEvent = std::function<void(std::int64_t total, std::int64_t done, bool& abort)>;

    // Throws EBaggage, or EAbort with smAbortOnExcept.
    TBaggageStream(const TItemSource& source, TStreamModes modes, std::shared_ptr<TBaggageSession> session);
    ~TBaggageStream() override;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    // Positions are not clamped; outside the item there is nothing to read.
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override { return size_; }

    // Fetches a remote item as a whole, so that reading sends no more requests.
    void ConvertToMemory();
    // When the remote resource or the plain file was last changed; 0 when unknown.
    TDateTime GetItemDate() const { return date_; }
    bool IsFromCache() const { return isFromCache_; }
    // Of the last read, in bytes a second.
    std::int64_t ReadRate() const { return readRate_; }
    void SetOnProgress(TProgressEvent handler);

    TStreamModes Modes;

private:
    void OpenInternalStream(const TItemSource& source);
    void StartReadAhead();
    void ReadAheadDone(std::string_view stored) const;
    std::int64_t ReadStored(std::int64_t position, std::span<char> buffer);
    std::int64_t ReadSource(std::int64_t position, std::span<char> buffer);
    void KeepInBuffer(std::string_view bytes);
    void CacheItem(std::string_view plainBytes) const;

    std::shared_ptr<TBaggageSession> session_;
    QString cacheSource_; // these two name the item in the URL cache; empty unless it may go there
    QString cacheItem_;
    std::unique_ptr<TStream> source_;
    THttpStream* http_ = nullptr; // the source, when it is remote
    std::int64_t offset_ = 0;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    std::int64_t readRate_ = 0;
    TDateTime date_ = 0;
    bool isScrambled_ = false;
    bool isFromCache_ = false;
    std::string buffer_; // the item's first bytes, as far as they were read without a gap
    std::unique_ptr<TBlockCache> pages_;
    std::unique_ptr<TReadAheadThread> readAhead_;
};
