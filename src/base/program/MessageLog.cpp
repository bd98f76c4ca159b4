#include "base/program/MessageLog.h"

#include "base/DebugIF.h"

#include <algorithm>

namespace {

struct TLogState
{
    TLogSink Sink;
    bool Disabled = false;
    std::vector<LogCategory> Categories;

    bool Accepts(LogCategory category) const
    {
        return !Disabled &&
               (Categories.empty() || std::find(Categories.begin(), Categories.end(), category) != Categories.end());
    }
};

TLogState& LogState()
{
    static TLogState state;
    return state;
}

// Only the thread that installed the sink touches the state, so it needs no lock.
thread_local bool threadHasSink = false;

} // namespace

void SetLogSink(TLogSink sink)
{
    threadHasSink = bool(sink);
    LogState().Sink = std::move(sink);
}

void SetLogDisabled(bool disabled)
{
    LogState().Disabled = disabled;
}

void SetLogCategories(std::vector<LogCategory> categories)
{
    LogState().Categories = std::move(categories);
}

void LogMessage(const QString& text, std::int64_t data, LogKind kind, LogCategory category)
{
    if (threadHasSink && LogState().Accepts(category))
        LogState().Sink(WithoutCredentials(text), data, kind);
}
