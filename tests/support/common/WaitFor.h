// Waiting for a condition while the event loop runs.
#pragma once

#include <functional>

// False when the time ran out first.
[[nodiscard]] bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 30'000);
