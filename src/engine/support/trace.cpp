#include "engine/support/trace.h"

#include <atomic>
#include <cstdio>

namespace kestova {
namespace {

constinit std::atomic<bool> traceEnabled = true;

} // namespace

void trace(std::string_view line) {
    if (traceEnabled) {
        std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

void setTraceEnabled(bool enabled) {
    traceEnabled = enabled;
}

} // namespace kestova
