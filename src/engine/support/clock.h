#pragma once

#include <cstdint>

namespace kestova {

/// Milliseconds since any fixed moment: the engines only take differences.
using EngineClock = std::int64_t (*)();

/// The time by which both engines measure a capture; the wall clock's unless it is replaced.
std::int64_t system_clock_now();

/// Replaces the clock for the whole process; null brings back the wall clock. Any thread.
void setEngineClock(EngineClock clock);

} // namespace kestova
