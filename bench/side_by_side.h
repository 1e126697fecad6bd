#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kestova {

/// Runs two jobs in turn, so that both meet the same load, and reports their median times in
/// milliseconds and the ratio of the two.
void measureSideBySide(benchmark::State& state, auto&& ours, auto&& reference) {
    const auto timeOf = [](auto& job) {
        const auto start = std::chrono::steady_clock::now();
        job();
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    const auto medianOf = [](std::vector<double>& times) {
        std::ranges::sort(times);
        return times[times.size() / 2];
    };
    std::vector<double> ourTimes;
    std::vector<double> referenceTimes;
    for ([[maybe_unused]] const auto iteration : state) {
        ourTimes.push_back(timeOf(ours));
        referenceTimes.push_back(timeOf(reference));
    }
    state.counters["ours_ms"] = medianOf(ourTimes);
    state.counters["reference_ms"] = medianOf(referenceTimes);
    state.counters["ratio"] = medianOf(ourTimes) / medianOf(referenceTimes);
}

} // namespace kestova
