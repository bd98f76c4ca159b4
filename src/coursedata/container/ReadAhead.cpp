#include "coursedata/container/ReadAhead.h"

#include "coursedata/container/BagErrors.h"

#include <algorithm>

TReadAheadThread::TReadAheadThread(TBaggageSession& session, THttpStream& source, std::int64_t offset,
                                   std::int64_t size, TDoneEvent onDone)
    : session_(session), source_(source), offset_(offset), size_(size), onDone_(std::move(onDone)),
      bytes_(std::make_unique_for_overwrite<char[]>(size))
{
    Start();
}

void TReadAheadThread::Start()
{
    thread_ = {};
    failure_ = nullptr;
    thread_ = std::jthread([this](const std::stop_token& stop) {
        try {
            Execute(stop);
        } catch (...) {
            const std::scoped_lock lock(mutex_);
            failure_ = std::current_exception();
            changed_.notify_all();
        }
    });
}

// After a retry this goes on behind the bytes that arrived, which the reader may already have used.
void TReadAheadThread::Execute(const std::stop_token& stop)
{
    const std::int64_t start = available_;
    const THttpStream::TWatcher watcher{
        .OnBlock = [&](std::int64_t got) { SetAvailable(start + got); },
        .IsCancelled = [&] { return stop.stop_requested() && available_ < size_; },
    };
    source_.ReadAt(offset_ + start, {bytes_.get() + start, std::size_t(size_ - start)}, watcher);
    if (available_ < size_)
        throw Exception("Server response has incorrect length!");
    onDone_({bytes_.get(), std::size_t(size_)});
}

void TReadAheadThread::SetAvailable(std::int64_t count)
{
    const std::scoped_lock lock(mutex_);
    available_ = count;
    changed_.notify_all();
}

void TReadAheadThread::WaitFor(std::int64_t count)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return available_ >= count || failure_; });
    if (available_ < count)
        std::rethrow_exception(failure_);
}

void TReadAheadThread::Read(std::int64_t position, std::span<char> buffer)
{
    for (;;) {
        try {
            WaitFor(position + std::ssize(buffer));
            break;
        } catch (const EWinInetBaggage& error) {
            if (!error.IsTransferFailure || !session_.AskRetry(error.Message()))
                throw;
        }
        Start();
    }
    std::copy_n(bytes_.get() + position, buffer.size(), buffer.data());
}
