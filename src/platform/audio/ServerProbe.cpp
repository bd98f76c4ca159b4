#include "platform/audio/ServerProbe.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>

#include <memory>

ServerAnswer AskSoundServer(std::chrono::milliseconds patience)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + patience;
    const std::unique_ptr<pa_mainloop, decltype(&pa_mainloop_free)> loop(pa_mainloop_new(), &pa_mainloop_free);
    if (!loop)
        return ServerAnswer::Refused;
    // Declared after the loop, so that it goes first.
    const std::unique_ptr<pa_context, decltype(&pa_context_unref)> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Player"), &pa_context_unref);
    // As the sound library itself connects, a server that is started on demand may be started.
    if (!context || pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return ServerAnswer::Refused;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context.get());
        if (!PA_CONTEXT_IS_GOOD(state))
            return ServerAnswer::Refused;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (state == PA_CONTEXT_READY || left.count() <= 0) {
            pa_context_disconnect(context.get());
            return state == PA_CONTEXT_READY ? ServerAnswer::Ready : ServerAnswer::Silent;
        }
        if (pa_mainloop_prepare(loop.get(), int(left.count())) < 0 || pa_mainloop_poll(loop.get()) < 0 ||
            pa_mainloop_dispatch(loop.get()) < 0)
            return ServerAnswer::Refused;
    }
}
