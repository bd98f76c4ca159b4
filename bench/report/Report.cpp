#include "bench/report/Report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int Batches = 5;
constexpr double ShortestBatchSeconds = 0.05;

bool missed = false;

double ReadClock(clockid_t clock)
{
    timespec time{};
    clock_gettime(clock, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

double Measure(const std::function<void()>& prepare, const std::function<void()>& work, clockid_t clock)
{
    const auto runBatch = [&](long calls) {
        if (!prepare) {
            const double start = ReadClock(clock);
            for (long call = 0; call < calls; ++call)
                work();
            return ReadClock(clock) - start;
        }
        double seconds = 0;
        for (long call = 0; call < calls; ++call) {
            prepare();
            const double start = ReadClock(clock);
            work();
            seconds += ReadClock(clock) - start;
        }
        return seconds;
    };
    long calls = 1;
    double best = runBatch(calls);
    while (best < ShortestBatchSeconds)
        best = runBatch(calls *= 2);
    for (int batch = 1; batch < Batches; ++batch)
        best = std::min(best, runBatch(calls));
    return best / double(calls);
}

std::string Figure(double value, std::string unit)
{
    if (unit == "s") {
        for (const char* smaller : {"ms", "us", "ns"}) {
            if (value < 1) {
                value *= 1000;
                unit = smaller;
            }
        }
    }
    char number[32];
    std::snprintf(number, sizeof number, "%.4g ", value);
    return number + unit;
}

void PrintRow(const std::string& name, double ours, double yardstick, const char* relation, double limit,
              const std::string& unit, bool ok)
{
    std::printf("%-44s %14s %14s %10.3f  %s %-7g %s\n", name.c_str(), Figure(ours, unit).c_str(),
                Figure(yardstick, unit).c_str(), ours / yardstick, relation, limit, ok ? "ok" : "MISS");
    std::fflush(stdout);
    missed |= !ok;
}

} // namespace

double MeasureSeconds(const std::function<void()>& work)
{
    return Measure({}, work, CLOCK_PROCESS_CPUTIME_ID);
}

double MeasureSeconds(const std::function<void()>& prepare, const std::function<void()>& work)
{
    return Measure(prepare, work, CLOCK_PROCESS_CPUTIME_ID);
}

double MeasureWallSeconds(const std::function<void()>& work)
{
    return Measure({}, work, CLOCK_MONOTONIC);
}

void ReportAtMost(const std::string& name, double ours, double yardstick, double limit, const std::string& unit)
{
    PrintRow(name, ours, yardstick, "<=", limit, unit, ours / yardstick <= limit);
}

void ReportAtLeast(const std::string& name, double ours, double yardstick, double limit, const std::string& unit)
{
    PrintRow(name, ours, yardstick, ">=", limit, unit, ours / yardstick >= limit);
}

int BenchmarkExitCode()
{
    return missed ? 1 : 0;
}
