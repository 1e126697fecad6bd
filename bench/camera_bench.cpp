// From the camera to the delegate: a stamped virtual camera, through PipeWire and GStreamer, into
// the camera service. Each frame carries the time at which it was made, so the figure is the whole
// path. The main thread only serves its events meanwhile; its share is its processor time over
// the time that the frames took. Beside it, in the same run and on the same camera, the least that
// the job could cost: a bare pipeline that only converts the camera's picture to BGRA, as an
// application that wanted the whole picture would write it.

#include "core/capture/camera_service.h"
#include "platform/devices/gstreamer/sources.h"
#include "support/camera/stamp.h"
#include "support/camera/virtual_cameras.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <benchmark/benchmark.h>
#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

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
        if (const auto stamp = test::readStamp(frame.image, cameraSize, frame.picture)) {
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

/// What one path made of `kFrames` frames.
struct Figures {
    double latencyMs = 0;
    double p95Ms = 0;
    double fps = 0;
    /// The processor time of the whole process for each frame that was delivered.
    double cpuMsPerFrame = 0;
};

Figures figuresOf(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& samples,
                  double processSpent) {
    std::vector<double> latencies;
    for (const auto& [made, arrived] : samples) {
        latencies.push_back(double(arrived - made) / 1000);
    }
    const double mean =
        std::accumulate(latencies.begin(), latencies.end(), 0.0) / double(latencies.size());
    std::ranges::sort(latencies);
    const double span = double(samples.back().first - samples.front().first) / 1e6;
    return {mean, latencies[latencies.size() * 95 / 100], double(samples.size() - 1) / span,
            processSpent * 1000 / double(samples.size())};
}

/// Waits for the first frame, so that opening the camera does not count, then for `kFrames`
/// more. False when they did not come.
template <class Samples>
bool collect(const Samples& samples, double& processSpent, double& streamingSpent) {
    if (!test::waitUntil([&] { return samples.count() >= 1; })) {
        return false;
    }
    const double processBefore = processSeconds();
    const double streamingBefore = streamingSeconds();
    const std::size_t first = samples.count();
    if (!test::waitUntil([&] { return samples.count() >= first + kFrames; })) {
        return false;
    }
    processSpent = processSeconds() - processBefore;
    streamingSpent = streamingSeconds() - streamingBefore;
    return true;
}

/// `source ! videoconvert ! video/x-raw,format=BGRA ! appsink`, on the camera that the SDK would
/// open, whose stamp is read straight from the sample's memory.
class BarePipeline {
public:
    explicit BarePipeline(QSize camera) : cameraSize_(camera) {}
    BarePipeline(const BarePipeline&) = delete;
    BarePipeline& operator=(const BarePipeline&) = delete;
    ~BarePipeline() {
        if (pipeline_ != nullptr) {
            gst_element_set_state(pipeline_, GST_STATE_NULL);
            gst_object_unref(pipeline_);
        }
    }

    bool start() {
        const auto source = gst::findVideoSource({}, Clock::now() + std::chrono::seconds(10));
        if (!source) {
            return false;
        }
        pipeline_ = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)));
        GstElement* camera = gst_device_create_element(source->device.get(), nullptr);
        GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
        GstElement* bgra = gst_element_factory_make("capsfilter", nullptr);
        GstElement* sink = gst_element_factory_make("appsink", nullptr);
        if (camera == nullptr || convert == nullptr || bgra == nullptr || sink == nullptr) {
            return false;
        }
        GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRA");
        g_object_set(bgra, "caps", caps, nullptr);
        gst_caps_unref(caps);
        g_object_set(sink, "max-buffers", 1U, "drop", TRUE, "sync", FALSE, "enable-last-sample",
                     FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &BarePipeline::onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_bin_add_many(GST_BIN(pipeline_), camera, convert, bgra, sink, nullptr);
        return gst_element_link_many(camera, convert, bgra, sink, nullptr) &&
               gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    }

    test::Recorder<std::pair<std::uint64_t, std::uint64_t>> samples;

private:
    /// GStreamer's streaming thread.
    static GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
        const auto* self = static_cast<BarePipeline*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (sample == nullptr) {
            return GST_FLOW_OK;
        }
        const std::uint64_t now = test::stampMicrosNow();
        GstVideoInfo info;
        GstVideoFrame frame;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
            const QImage image(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                               GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                               GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
            if (const auto stamp = test::readStamp(image, self->cameraSize_)) {
                self->samples({stamp->micros, now});
            }
            gst_video_frame_unmap(&frame);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    QSize cameraSize_;
    GstElement* pipeline_ = nullptr;
};

void cameraToDelegate(benchmark::State& state, QSize camera, int fps, QLatin1StringView preset,
                      PictureFill fill, bool besideBare) {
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
            portraitVideoConfig(preset, CameraPosition::Front, fill));
        service->setDelegate(timings);
        const double mainBefore = threadSeconds();
        service->startCamera();
        double processSpent = 0;
        double streamingSpent = 0;
        if (!collect(timings->samples, processSpent, streamingSpent)) {
            state.SkipWithError("too few frames");
            return;
        }
        const double mainSeconds = threadSeconds() - mainBefore;
        service->stopCamera();

        const auto samples = timings->samples.values();
        const Figures ours = figuresOf(samples, processSpent);
        const double span = double(samples.back().first - samples.front().first) / 1e6;
        state.SetIterationTime(ours.latencyMs / 1000);
        state.counters["latency_ms"] = ours.latencyMs;
        state.counters["p95_ms"] = ours.p95Ms;
        state.counters["fps"] = ours.fps;
        state.counters["main_share"] = mainSeconds / span;
        state.counters["cpu_ms_per_frame"] = ours.cpuMsPerFrame;
        // That of the streaming thread alone, as a share of one core.
        state.counters["streaming_share"] = streamingSpent / span;
        if (!besideBare) {
            continue;
        }
        BarePipeline bare(camera);
        if (!bare.start() || !collect(bare.samples, processSpent, streamingSpent)) {
            state.SkipWithError("the bare pipeline gave too few frames");
            return;
        }
        const Figures least = figuresOf(bare.samples.values(), processSpent);
        state.counters["bare_latency_ms"] = least.latencyMs;
        state.counters["bare_cpu_ms_per_frame"] = least.cpuMsPerFrame;
    }
}

// A face frame from a webcam of its size, and from a 1080p one; a document frame, the picture a
// band across it, from the same.
BENCHMARK_CAPTURE(cameraToDelegate, 480x640, QSize(640, 480), 30, kSessionPreset640x480,
                  PictureFill::Crop, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cameraToDelegate, 1080p_to_face, QSize(1920, 1080), 30, kSessionPreset640x480,
                  PictureFill::Crop, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cameraToDelegate, 1080p_to_document, QSize(1920, 1080), 30,
                  kSessionPreset1920x1080, PictureFill::WideBand, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Half of what the camera sends is dropped: what that costs shows against the case above.
BENCHMARK_CAPTURE(cameraToDelegate, 1080p_to_document_from_60fps, QSize(1920, 1080), 60,
                  kSessionPreset1920x1080, PictureFill::WideBand, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestova
