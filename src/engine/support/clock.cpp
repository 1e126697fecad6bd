#include "engine/support/clock.h"

#include <atomic>
#include <chrono>

namespace kestova {
namespace {

constinit std::atomic<EngineClock> replacement = nullptr;

} // namespace

std::int64_t system_clock_now() {
    if (const EngineClock clock = replacement) {
        return clock();
    }
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
}

void setEngineClock(EngineClock clock) {
    replacement = clock;
}

} // namespace kestova
