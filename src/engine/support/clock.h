#pragma once

#include <cstdint>

namespace kestova {

/// Milliseconds since the Unix epoch.
using EngineClock = std::int64_t (*)();

/// The time by which both engines measure a capture.
std::int64_t system_clock_now();

/// Replaces the clock for the whole process; null brings back the wall clock. Any thread.
void setEngineClock(EngineClock clock);

} // namespace kestova
