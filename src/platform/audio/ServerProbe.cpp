#include "platform/audio/ServerProbe.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>

#include <memory>
#include <mutex>

namespace {

// A connection of its own, with the loop that runs it.
class TConnection
{
public:
    TConnection() : loop_(pa_mainloop_new())
    {
        if (loop_)
            context_ = pa_context_new(pa_mainloop_get_api(loop_), "Player");
    }
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;
    ~TConnection()
    {
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_)
            pa_mainloop_free(loop_);
    }

    bool Connect()
    {
        // As the sound library itself connects, a server that is started on demand may be started.
        return context_ && pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) >= 0;
    }

    pa_context_state_t State() const { return pa_context_get_state(context_); }

    // False when the loop failed.
    bool Wait(std::chrono::microseconds timeout)
    {
        return pa_mainloop_prepare(loop_, int(timeout.count())) >= 0 && pa_mainloop_poll(loop_) >= 0 &&
               pa_mainloop_dispatch(loop_) >= 0;
    }

    // Takes in what has come since, the end of the library's own wait among it, without waiting.
    void CatchUp()
    {
        for (int round = 0; round < 64 && pa_mainloop_iterate(loop_, 0, nullptr) > 0; ++round) {
        }
    }

private:
    pa_mainloop* loop_;
    pa_context* context_ = nullptr;
};

bool IsUnanswered(pa_context_state_t state)
{
    return PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY;
}

std::mutex ProbeMutex;
// The connection to a server that was found silent, while it has had no answer.
std::unique_ptr<TConnection> Unanswered;

} // namespace

ServerAnswer AskSoundServer(std::chrono::milliseconds patience)
{
    using Clock = std::chrono::steady_clock;
    const std::lock_guard lock(ProbeMutex);
    if (Unanswered) {
        Unanswered->CatchUp();
        if (IsUnanswered(Unanswered->State()))
            return ServerAnswer::Silent;
        Unanswered.reset();
    }

    const Clock::time_point deadline = Clock::now() + patience;
    auto connection = std::make_unique<TConnection>();
    if (!connection->Connect())
        return ServerAnswer::Refused;
    for (;;) {
        const pa_context_state_t state = connection->State();
        if (state == PA_CONTEXT_READY)
            return ServerAnswer::Ready;
        if (!PA_CONTEXT_IS_GOOD(state))
            return ServerAnswer::Refused;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            Unanswered = std::move(connection);
            return ServerAnswer::Silent;
        }
        if (!connection->Wait(left))
            return ServerAnswer::Refused;
    }
}
