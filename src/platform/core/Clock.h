// The program's clock and its random source. A test can replace both.
#pragma once

#include "platform/core/DateTime.h"

#include <cstdint>
#include <functional>

class IClock
{
public:
    virtual ~IClock() = default;
    virtual TDateTime Now() const = 0;
    virtual std::int64_t TickCount() const = 0;
};

// Null brings the system's clock back.
void SetClock(const IClock* clock);
TDateTime Now();
// Steady milliseconds; never 0.
std::int64_t GetTickCount();

// From 0 to range - 1; 0 for a range below 1. Not for secrets.
int Random(int range);
void SeedRandom(std::uint32_t seed);
// An empty function brings the generator back.
void SetRandomSource(std::function<int(int range)> source);
