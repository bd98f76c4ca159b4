#include "platform/core/Clock.h"

#include <QDateTime>

#include <atomic>
#include <chrono>
#include <random>

namespace {

std::atomic<const IClock*> replacedClock;

struct TRandomState
{
    std::mt19937 Generator{std::random_device()()};
    std::function<int(int)> Source;
};

TRandomState& RandomState()
{
    thread_local TRandomState state;
    return state;
}

} // namespace

void SetClock(const IClock* clock)
{
    replacedClock = clock;
}

TDateTime Now()
{
    const IClock* clock = replacedClock;
    return clock ? clock->Now() : FromQDateTime(QDateTime::currentDateTime());
}

std::int64_t GetTickCount()
{
    using namespace std::chrono;
    const IClock* clock = replacedClock;
    return clock ? clock->TickCount() : duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
}

int Random(int range)
{
    if (range < 1)
        return 0;
    TRandomState& state = RandomState();
    return state.Source ? state.Source(range) : std::uniform_int_distribution(0, range - 1)(state.Generator);
}

void SeedRandom(std::uint32_t seed)
{
    RandomState().Generator.seed(seed);
}

void SetRandomSource(std::function<int(int)> source)
{
    RandomState().Source = std::move(source);
}
