// Fetches a remote item into memory on a thread of its own, so that playing can start while it still arrives.
// The thread shows no message box: it keeps its failure for the reader that waits for the missing bytes.
#pragma once

#include "coursedata/container/HttpStream.h"

#include <condition_variable>

class TReadAheadThread
{
public:
    // Called on the thread, with all bytes as they are stored.
    using TDoneEvent = std::function<void(std::string_view bytes)>;

    TReadAheadThread(TBaggageSession& session, THttpStream& source, std::int64_t offset, std::int64_t size,
                     TDoneEvent onDone);

    // Waits for the bytes, which must lie inside the item. Offers to retry after a network failure.
    void Read(std::int64_t position, std::span<char> buffer);

private:
    void Start();
    void Execute(const std::stop_token& stop);
    void SetAvailable(std::int64_t count);
    void WaitFor(std::int64_t count);

    TBaggageSession& session_;
    THttpStream& source_;
    const std::int64_t offset_;
    const std::int64_t size_;
    const TDoneEvent onDone_;
    const std::unique_ptr<char[]> bytes_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t available_ = 0;
    std::exception_ptr failure_;
    std::jthread thread_; // last, so that it ends before the rest goes
};
