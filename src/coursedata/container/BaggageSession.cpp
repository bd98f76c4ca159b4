#include "coursedata/container/BaggageSession.h"

#include "platform/core/MessageBox.h"

void TReadStatistics::Add(std::int64_t bytes, std::int64_t milliseconds)
{
    Bytes += bytes;
    Milliseconds += milliseconds;
    ++Reads;
}

bool TBaggageSession::AskRetry(const QString& failure) const
{
    return IsMainThread() &&
           ShowMessageBox({failure, BaggageTitle, MessageIcon::Error, {MessageButton::Retry, MessageButton::Cancel}}) ==
               MessageButton::Retry;
}

void TBaggageSession::ShowCacheFailure()
{
    if (!IsMainThread())
        return;
    if (const QString failure = Cache.TakeFailure(); !failure.isEmpty())
        ShowMessageBox({failure, BaggageTitle, MessageIcon::Warning});
}

std::optional<std::int64_t> TBaggageSession::KnownSize(const QString& address) const
{
    const std::scoped_lock lock(mutex_);
    const auto found = sizes_.find(address);
    return found == sizes_.end() ? std::nullopt : std::optional(found->second);
}

void TBaggageSession::KeepSize(const QString& address, std::int64_t size)
{
    const std::scoped_lock lock(mutex_);
    sizes_[address] = size;
}
