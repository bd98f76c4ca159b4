// What the streams of one container object share: the HTTP client, the caches, the counters, and the way to the user.
// Safe on any thread; only the thread that made it ever shows a message box.
#pragma once

#include "coursedata/container/UrlCache.h"
#include "platform/core/Text.h"
#include "platform/net/Http.h"

#include <atomic>
#include <map>
#include <thread>

inline constexpr const char* BaggageTitle = "Baggage";
inline constexpr const char* BaggageAgent = "Baggage.Executable";

struct TReadStatistics
{
    void Add(std::int64_t bytes, std::int64_t milliseconds);

    std::atomic<std::int64_t> Bytes = 0;
    std::atomic<std::int64_t> Milliseconds = 0;
    std::atomic<int> Reads = 0;
};

class TBaggageSession
{
public:
    explicit TBaggageSession(THttpTimeouts timeouts) : Client(BaggageAgent, timeouts) {}

    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // False at once on a worker.
    bool AskRetry(const QString& failure) const;
    // Warns, once, that the URL cache cannot be written.
    void ShowCacheFailure();

    // The size of a remote container is asked once.
    std::optional<std::int64_t> KnownSize(const QString& address) const;
    void KeepSize(const QString& address, std::int64_t size);

    THttpClient Client;
    TUrlCache Cache;
    TReadStatistics ItemReads;
    TReadStatistics HttpReads;

private:
    const std::thread::id mainThread_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::map<QString, std::int64_t, TLessText> sizes_;
};
