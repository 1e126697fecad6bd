#include "platform/devices/gstreamer/capture.h"

#include "platform/devices/frames.h"
#include "platform/devices/gstreamer/frame_converter.h"
#include "platform/devices/gstreamer/frame_pacer.h"
#include "platform/devices/gstreamer/sources.h"
#include "platform/runtime/lifetime.h"

#include <gst/app/gstappsink.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace kestova::gst {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// How often the watching thread looks at the bus and the clock.
constexpr auto kWatchInterval = 50ms;

/// GLib starts GStreamer's streaming threads, hands them their work and ends them through locks of
/// its own, which ThreadSanitizer cannot see. A capture and its streaming thread meet here instead,
/// under a lock that outlives every capture (one of the capture's own would itself be unordered
/// on that thread): what the watching thread did before the pipeline played comes before each
/// frame, and each frame comes before the pipeline's end.
struct StreamHandover {
    std::mutex mutex;

    static void cross() { const std::lock_guard lock(immortal<StreamHandover>().mutex); }
};

/// Bounds the pipelines that exist at once on one camera: libpipewire 0.3 crashes when dozens of
/// its streams start and stop together. Two let a capture start while the one before it closes.
class PipelineSlots {
public:
    /// Held for as long as its pipeline exists. Null when none came free within `patience`.
    static Feed take(const QString& key, Clock::duration patience) {
        PipelineSlots& slots = immortal<PipelineSlots>();
        std::unique_lock lock(slots.mutex_);
        if (!slots.freed_.wait_for(lock, patience,
                                   [&] { return slots.running_[key] < kPipelinesPerCamera; })) {
            return nullptr;
        }
        ++slots.running_[key];
        return makeFeed([key] { immortal<PipelineSlots>().release(key); });
    }

private:
    static constexpr int kPipelinesPerCamera = 2;

    void release(const QString& key) {
        {
            const std::lock_guard lock(mutex_);
            if (--running_[key] == 0) {
                running_.erase(key);
            }
        }
        freed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable freed_;
    std::map<QString, int> running_;
};

GstElement* makeElement(const char* factory) {
    return gst_element_factory_make(factory, nullptr);
}

class Capture {
public:
    explicit Capture(CaptureRequest request) : request_(std::move(request)) {}

    /// Any thread. Never waits for the watching thread.
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
    }

    /// The watching thread, from the camera's lookup to the pipeline's end.
    static void run(const std::shared_ptr<Capture>& self) {
        const std::optional<Opening> opening = self->find();
        if (!opening) {
            if (!self->isStopped()) {
                self->reportLost();
            }
            return;
        }
        const Feed slot = self->waitForSlot(opening->key);
        if (slot && self->open(*opening)) {
            self->watch();
        }
        self->close();
    }

private:
    bool isStopped() {
        const std::lock_guard lock(mutex_);
        return stopped_;
    }

    struct Opening {
        Device device;
        QString key;
        VideoFormat format;
    };

    /// The camera as it is listed now: one that has gone and come back is another device.
    std::optional<Opening> find() const {
        const std::optional<VideoSource> source =
            findVideoSource(request_.key, startedAt_ + request_.watch.firstFrame);
        if (!source) {
            return std::nullopt;
        }
        std::optional<VideoFormat> format = chooseFormat(source->formats, request_.frameSize);
        if (!format) {
            return std::nullopt;
        }
        return Opening{source->device, source->key, std::move(*format)};
    }

    /// Null when the capture was stopped or lost first.
    Feed waitForSlot(const QString& key) {
        const auto until = startedAt_ + request_.watch.firstFrame;
        Feed slot;
        while (!(slot = PipelineSlots::take(key, kWatchInterval))) {
            if (isStopped()) {
                return nullptr;
            }
            if (Clock::now() > until) {
                reportLost();
                return nullptr;
            }
        }
        return slot;
    }

    /// The state change may wait for the camera for as long as it likes (PipeWire's source gives
    /// up after half a minute), so it runs beside the watch, which keeps the first frame's limit.
    bool open(const Opening& opening) {
        if (!build(opening)) {
            qWarning("The camera's pipeline could not be built");
            reportLost();
            return false;
        }
        StreamHandover::cross();
        opener_ = std::thread([this] {
            if (setState(GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
                reportLost();
                wake_.notify_all();
                return;
            }
            runContained(request_.opened);
        });
        return true;
    }

    bool build(const Opening& opening) {
        pipeline_.reset(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
        GstElement* source = gst_device_create_element(opening.device.get(), nullptr);
        GstElement* chosen = makeElement("capsfilter");
        GstElement* decoder =
            opening.format.pixels.isEmpty() ? makeElement("jpegdec") : makeElement("identity");
        GstElement* sink = makeElement("appsink");
        GstElement* all[] = {source, chosen, decoder, sink};
        if (std::ranges::any_of(all, [](GstElement* element) { return element == nullptr; })) {
            for (GstElement* element : all) {
                if (element != nullptr) {
                    gst_object_unref(gst_object_ref_sink(element));
                }
            }
            return false;
        }
        copyAtTheSource(source);
        paceAtTheSource(source);
        configure(opening.format, chosen, sink);
        gst_bin_add_many(GST_BIN(pipeline_.get()), source, chosen, decoder, sink, nullptr);
        return gst_element_link_many(source, chosen, decoder, sink, nullptr);
    }

    /// PipeWire's source takes back the memory of the buffers that it has handed out when it
    /// renegotiates, which it does after its first; the elements behind it may still be reading
    /// them. A copy made where the buffer comes out belongs to the pipeline alone.
    static void copyAtTheSource(GstElement* source) {
        constexpr const char* kAlwaysCopy = "always-copy";
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), kAlwaysCopy) != nullptr) {
            g_object_set(source, kAlwaysCopy, TRUE, nullptr);
        }
    }

    /// Frames that come too early are dropped where they leave the camera, before anything decodes
    /// or converts them. Every one still counts as a sign of life.
    void paceAtTheSource(GstElement* source) {
        const std::unique_ptr<GstPad, ObjectUnref> pad(gst_element_get_static_pad(source, "src"));
        if (pad) {
            gst_pad_add_probe(
                pad.get(),
                GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                &Capture::onBuffer, this, nullptr);
        }
    }

    /// The sink takes the camera's pictures as they are decoded, in memory that can be read;
    /// `converter_` cuts, scales and converts each in one pass into the frame.
    void configure(const VideoFormat& format, GstElement* chosen, GstElement* sink) {
        const Caps fixing(capsFixing(format));
        g_object_set(chosen, "caps", fixing.get(), nullptr);
        const Caps raw(gst_caps_new_empty_simple("video/x-raw"));
        // The newest frame only, and at once: a slow consumer loses frames rather than time.
        g_object_set(sink, "caps", raw.get(), "max-buffers", 1U, "drop", TRUE, "sync", FALSE,
                     "enable-last-sample", FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &Capture::onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    }

    /// GStreamer's streaming thread.
    static GstPadProbeReturn onBuffer(GstPad* /*pad*/, GstPadProbeInfo* /*info*/, gpointer data) {
        StreamHandover::cross();
        const bool admitted = static_cast<Capture*>(data)->admit();
        StreamHandover::cross();
        return admitted ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
    }

    bool admit() {
        const auto now = Clock::now();
        lastFrame_.store(now.time_since_epoch().count());
        return !isStopped() && !lost_ && pacer_.admit(now);
    }

    /// GStreamer's streaming thread.
    static GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
        const Sample sample(gst_app_sink_pull_sample(sink));
        if (sample) {
            StreamHandover::cross();
            static_cast<Capture*>(data)->take(sample.get());
            StreamHandover::cross();
        }
        return GST_FLOW_OK;
    }

    void take(GstSample* sample) {
        if (isStopped() || lost_) {
            return;
        }
        runFrameWork([&] {
            if (QImage image = converter_.convert(sample); !image.isNull()) {
                request_.sink({std::move(image), request_.exif ? request_.exif() : FrameExif{}});
            }
        });
    }

    void watch() {
        std::unique_lock lock(mutex_);
        while (!stopped_ && !lost_) {
            wake_.wait_for(lock, kWatchInterval);
            if (!stopped_ && (hasFailed() || hasFallenSilent())) {
                lock.unlock();
                reportLost();
                lock.lock();
            }
        }
    }

    bool hasFailed() {
        const std::unique_ptr<GstBus, ObjectUnref> bus(gst_element_get_bus(pipeline_.get()));
        const auto kinds = GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS);
        const Message message(gst_bus_pop_filtered(bus.get(), kinds));
        if (!message) {
            return false;
        }
        if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(message.get(), &error, nullptr);
            qWarning("The camera failed: %s", error ? error->message : "no reason given");
            g_clear_error(&error);
        }
        return true;
    }

    bool hasFallenSilent() const {
        const auto now = Clock::now();
        const auto last = lastFrame_.load();
        if (last == 0) {
            return now - startedAt_ > request_.watch.firstFrame;
        }
        return now - Clock::time_point(Clock::duration(last)) > request_.watch.silence;
    }

    void reportLost() {
        if (!lost_.exchange(true)) {
            runContained(request_.lost);
        }
    }

    GstStateChangeReturn setState(GstState state) {
        return gst_element_set_state(pipeline_.get(), state);
    }

    void close() {
        if (opener_.joinable()) {
            opener_.join();
        }
        if (pipeline_) {
            // Returns once the streaming thread has left the pipeline for good.
            setState(GST_STATE_NULL);
            StreamHandover::cross();
            pipeline_.reset();
        }
    }

    const CaptureRequest request_;
    const Clock::time_point startedAt_ = Clock::now();
    Element pipeline_;
    std::thread opener_;
    std::atomic<Clock::rep> lastFrame_ = 0;
    /// Written by the watching thread and by the state change beside it; the streaming thread may
    /// read a stale value.
    std::atomic<bool> lost_ = false;
    FramePacer pacer_;
    /// The streaming thread's alone.
    FrameConverter converter_{request_.frameSize};

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
};

} // namespace

Feed startCapture(CaptureRequest request) {
    prepareFrameWork();
    auto capture = std::make_shared<Capture>(std::move(request));
    std::thread([capture] { Capture::run(capture); }).detach();
    return makeFeed([capture] { capture->stop(); });
}

} // namespace kestova::gst
