// Whole face flows from the public entry, against the gateway on loopback. Aims: the first frame is
// analysed within 200 ms of the start, and memory is flat after the first ten runs.

#include "face/monitor_records.h"
#include "platform/runtime/threads/queues.h"
#include "support/scenes.h"
#include "support/sessions/flow_user.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace kestova::test {
namespace {

constexpr int kWarmUpRuns = 10;
constexpr int kRuns = 200;

void finishOrSkip(FlowUser& user, benchmark::State& state) {
    if (!user.goOnToTheEnd().startsWith("completed"_L1)) {
        state.SkipWithError("the flow does not pass");
    }
}

/// The engine logs every change of its message, and an empty picture after a pass is one.
void startToFirstAnalysedFrame(benchmark::State& state) {
    const QImage nobody = pictureOf(FaceScene{.side = 0});
    for (auto _ : state) {
        FlowUser user;
        const auto start = std::chrono::steady_clock::now();
        user.start(gateway::FlowKind::Face);
        user.camera.show(nobody);
        if (!user.flow.records.waitFor(face_record::kFaceStatusChange)) {
            return state.SkipWithError("no frame is analysed");
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        finishOrSkip(user, state);
    }
}

double settledHeapKiB() {
    benchmark::DoNotOptimize(waitUntil([] { return waitForGlobalQueue(0ms); }));
    drainMainQueue();
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / 1024;
}

/// Each run has a gateway of its own, because a gateway keeps all that it receives. All use one
/// port, because Qt keeps a connection for every address it has called.
void heapOverFaceRuns(benchmark::State& state) {
    int runs = 0;
    int port = 0;
    double warm = 0;
    for (auto _ : state) {
        {
            FlowUser user(port);
            port = QUrl(user.flow.gateway.address("/")).port();
            user.start(gateway::FlowKind::Face);
            finishOrSkip(user, state);
        }
        if (++runs == kWarmUpRuns) {
            warm = settledHeapKiB();
        }
    }
    state.counters["warm_KiB"] = warm;
    state.counters["grown_KiB"] = settledHeapKiB() - warm;
}

BENCHMARK(startToFirstAnalysedFrame)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(heapOverFaceRuns)->Iterations(kRuns)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestova::test
