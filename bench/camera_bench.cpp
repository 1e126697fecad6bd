// From the camera to the delegate: a stamped virtual camera, through PipeWire and GStreamer, into
// the camera service. Each frame carries the time at which it was made, so the figure is the whole
// path. The main thread only serves its events meanwhile; its share is its processor time over
// the time that the frames took.

#include "core/capture/camera_service.h"
#include "support/camera/stamp.h"
#include "support/camera/virtual_cameras.h"
#include "support/wait.h"

#include <QScopeGuard>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <numeric>

namespace kestova {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 150;

struct Timings : KestovaCameraServiceDelegate {
    Timings(QSize camera) : cameraSize(camera) {}

    void cameraControllerCaptureOutput(const CameraFrame& frame) override {
        const std::uint64_t now = test::stampMicrosNow();
        if (const auto stamp = test::readStamp(frame.image, cameraSize)) {
            samples({stamp->micros, now});
        }
    }

    QSize cameraSize;
    /// When each frame was made, and when it arrived, in the stamp's microseconds.
    test::Recorder<std::pair<std::uint64_t, std::uint64_t>> samples;
};

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void cameraToDelegate(benchmark::State& state, QSize camera, int fps, QLatin1StringView preset) {
    if (const QString missing = test::VirtualCameras::whatIsMissing(); !missing.isEmpty()) {
        state.SkipWithError(qPrintable(missing));
        return;
    }
    // One session for the program, with one camera at a time: the SDK takes the first it finds.
    static test::VirtualCameras cameras;
    const QString name = QStringLiteral("stamped-%1x%2").arg(camera.width()).arg(camera.height());
    if (!cameras.start(name, camera, fps, {test::VirtualCameras::kStamps})) {
        state.SkipWithError("the virtual camera did not start");
        return;
    }
    const auto unplug = qScopeGuard([&] { (void)cameras.stop(name); });
    for (auto _ : state) {
        const auto timings = std::make_shared<Timings>(camera);
        const auto service = KestovaCameraService::initWithConfig(
            portraitVideoConfig(preset, CameraPosition::Front));
        service->setDelegate(timings);
        const double mainBefore = threadSeconds();
        service->startCamera();
        if (!test::waitUntil([&] { return timings->samples.count() >= kFrames; })) {
            state.SkipWithError("too few frames");
            return;
        }
        const double mainSeconds = threadSeconds() - mainBefore;
        service->stopCamera();

        const auto samples = timings->samples.values();
        std::vector<double> latencies;
        for (const auto& [made, arrived] : samples) {
            latencies.push_back(double(arrived - made) / 1000);
        }
        const double mean =
            std::accumulate(latencies.begin(), latencies.end(), 0.0) / double(latencies.size());
        std::ranges::sort(latencies);
        const double span = double(samples.back().first - samples.front().first) / 1e6;
        state.SetIterationTime(mean / 1000);
        state.counters["latency_ms"] = mean;
        state.counters["p95_ms"] = latencies[latencies.size() * 95 / 100];
        state.counters["fps"] = double(samples.size() - 1) / span;
        state.counters["main_share"] = mainSeconds / span;
    }
}

BENCHMARK_CAPTURE(cameraToDelegate, 480x640, QSize(1280, 720), 60, kSessionPreset640x480)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cameraToDelegate, 1080x1920, QSize(1920, 1080), 30, kSessionPreset1920x1080)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestova
