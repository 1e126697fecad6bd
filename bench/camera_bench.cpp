// From the camera to the delegate: a stamped virtual camera, through PipeWire and GStreamer, into
// the camera service. Each frame carries the time at which it was made, so the figure is the whole
// path. The main thread only serves its events meanwhile; its share is its processor time over
// the time that the frames took.

#include "core/capture/camera_service.h"
#include "support/camera/stamp.h"
#include "support/camera/virtual_cameras.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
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

double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double threadSeconds() {
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

/// The time on the processor of GStreamer's streaming threads, which decode, convert and copy
/// every frame: those named for their source's pad, "<element>:src", cut to 15 letters.
double streamingSeconds() {
    double seconds = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        QFile schedule(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!name.open(QIODevice::ReadOnly) || !name.readAll().contains(':') ||
            !schedule.open(QIODevice::ReadOnly)) {
            continue;
        }
        // Nanoseconds on the processor come first.
        seconds += schedule.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return seconds;
}

/// Every thread of this process: GStreamer's streaming thread does most of the work. The camera is
/// another process.
double processSeconds() {
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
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
        // From the first frame on, so that opening the camera does not count.
        if (!test::waitUntil([&] { return timings->samples.count() >= 1; })) {
            state.SkipWithError("no frame");
            return;
        }
        const double processBefore = processSeconds();
        const double streamingBefore = streamingSeconds();
        const std::size_t first = timings->samples.count();
        if (!test::waitUntil([&] { return timings->samples.count() >= first + kFrames; })) {
            state.SkipWithError("too few frames");
            return;
        }
        const double processSpent = processSeconds() - processBefore;
        const double streamingSpent = streamingSeconds() - streamingBefore;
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
        // The processor time of the whole process for each frame that reached the delegate.
        state.counters["cpu_ms_per_frame"] = processSpent * 1000 / double(kFrames);
        // That of the streaming thread alone, as a share of one core.
        state.counters["streaming_share"] = streamingSpent / span;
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
// Half of what the camera sends is dropped: what that costs shows against the case above.
BENCHMARK_CAPTURE(cameraToDelegate, 1080x1920_from_60fps, QSize(1920, 1080), 60,
                  kSessionPreset1920x1080)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestova
