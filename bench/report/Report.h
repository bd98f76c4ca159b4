// A benchmark compares one of our figures with a yardstick's from the same run, and prints a row for it.
// Its main returns BenchmarkExitCode().
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

// The processor time of one call, all threads together: the best of several batches, so other load counts little.
double MeasureSeconds(const std::function<void()>& work);
// The same for work that changes what it works on: prepare runs before every call, and its time does not count.
double MeasureSeconds(const std::function<void()>& prepare, const std::function<void()>& work);
// The same by the wall clock, for work that waits or starts other programs.
double MeasureWallSeconds(const std::function<void()>& work);

// The row is ok when ours / yardstick keeps to the limit. For an absolute figure the yardstick is 1.
// The unit "s" is printed in whichever of s, ms, us and ns suits.
void ReportAtMost(const std::string& name, double ours, double yardstick, double limit, const std::string& unit = "s");
void ReportAtLeast(const std::string& name, double ours, double yardstick, double limit, const std::string& unit = "s");

// 1 after a miss.
int BenchmarkExitCode();
