#include "platform/devices/system_camera.h"

#include "platform/devices/gstreamer/capture.h"
#include "platform/devices/gstreamer/controls.h"
#include "platform/devices/gstreamer/sources.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/threads/queues.h"
#include "platform/runtime/threads/timer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kestova {
namespace {

/// V4L2 does not tell when a control has taken effect; a webcam shows it within a few frames.
constexpr auto kSettleTime = 200ms;

void confirmLater(const Work& inEffect) {
    if (inEffect) {
        postToMainAfter(kSettleTime, [inEffect] { postToGlobal(inEffect); });
    }
}

/// A camera that GStreamer opens, with the controls of its device file where it has one. Each
/// start looks it up again, so that a camera that has come back since is found as it is now.
class SystemCamera : public CameraDevice {
public:
    /// Without a source it is the default camera, whichever that turns out to be when it starts:
    /// one that was asked for before the cameras were known. It has no controls, and its sizes are
    /// those of the default camera once the cameras are known.
    SystemCamera(std::optional<gst::VideoSource> source, CameraPosition position)
        : source_(std::move(source)),
          position_(position),
          controls_(std::make_shared<gst::CameraControls>(
              source_ && source_->controlsPath ? gst::openV4l2Port(*source_->controlsPath)
                                               : nullptr)) {}

    CameraPosition position() const override { return position_; }

    /// The default camera's, once the cameras are known; none before.
    QList<QSize> stillSizes() const override {
        std::optional<gst::VideoSource> source = source_;
        if (!source) {
            const std::optional<gst::VideoSources> now = gst::knownVideoSources();
            if (now && !now->empty()) {
                source = now->front();
            }
        }
        QList<QSize> sizes;
        for (const gst::VideoFormat& format : source ? source->formats : Formats{}) {
            sizes << format.size;
        }
        return sizes;
    }

    /// Still listed, and with a format that can be decoded here. Until the cameras are known it
    /// cannot tell, and the start reports what it finds.
    bool isUsable() const override {
        const std::optional<gst::VideoSources> now = gst::knownVideoSources();
        if (!now) {
            return true;
        }
        const auto found =
            source_ ? std::ranges::find(*now, source_->key, &gst::VideoSource::key) : now->begin();
        return found != now->end() && !found->formats.empty();
    }

    Feed start(QSize size, FrameSink sink) override { return startWatching(size, sink, {}); }

    Feed startWatching(QSize size, FrameSink sink, Work lost) override {
        const std::weak_ptr<gst::CameraControls> controls = controls_;
        return gst::startCapture({
            .key = source_ ? source_->key : QString(),
            .frameSize = size,
            .sink = std::move(sink),
            .exif =
                [controls] {
                    const auto alive = controls.lock();
                    return alive ? alive->currentExif() : FrameExif{};
                },
            .opened =
                [controls] {
                    if (const auto alive = controls.lock()) {
                        alive->applyAll();
                    }
                },
            .lost = std::move(lost),
            .watch = cameraWatchLimits(),
        });
    }

    bool setFocusPoint(QPointF) override { return controls_->setFocusPoint(); }

    bool lockFocus(Work inEffect) override { return confirmed(controls_->lockFocus(), inEffect); }

    bool setWhiteBalanceMode(WhiteBalanceMode mode) override {
        return controls_->setWhiteBalanceMode(mode);
    }

    bool setWhiteBalanceGains(WhiteBalanceGains gains, Work inEffect) override {
        return confirmed(controls_->setWhiteBalanceGains(gains), inEffect);
    }

    bool setExposureMode(ExposureMode mode) override { return controls_->setExposureMode(mode); }

    bool setCustomExposure(Seconds duration, float iso, Work inEffect) override {
        return confirmed(controls_->setCustomExposure(duration, iso), inEffect);
    }

    bool setExposureTargetBias(float bias, Work inEffect) override {
        return confirmed(controls_->setExposureTargetBias(bias), inEffect);
    }

    bool setTorch(bool on) override { return controls_->setTorch(on); }
    bool setZoomFactor(double factor) override { return controls_->setZoomFactor(factor); }

    float exposureTargetBias() const override { return controls_->wanted().bias; }
    WhiteBalanceGains deviceWhiteBalanceGains() const override {
        return controls_->wanted().gains.value_or(WhiteBalanceGains{});
    }
    float maxWhiteBalanceGain() const override { return controls_->maxWhiteBalanceGain(); }
    double maxZoomFactor() const override { return controls_->maxZoomFactor(); }
    FrameExif currentExif() const override { return controls_->currentExif(); }

private:
    using Formats = std::vector<gst::VideoFormat>;

    static bool confirmed(bool applied, const Work& inEffect) {
        if (applied) {
            confirmLater(inEffect);
        }
        return applied;
    }

    const std::optional<gst::VideoSource> source_;
    const CameraPosition position_;
    const std::shared_ptr<gst::CameraControls> controls_;
};

QFileInfoList deviceFiles() {
    return QDir(u"/dev"_s).entryInfoList({u"video*"_s}, QDir::System);
}

class SystemCameras : public CameraSystem {
public:
    /// Never waits: what the cameras' own thread has heard of so far. While it has yet to hear,
    /// the default camera stands in at both sides, and a start that finds none reports it lost.
    CameraDevices devices() override {
        // GStreamer and its plug-ins are loaded only where a camera may be found.
        if (!gst::mayHaveCameras()) {
            return {};
        }
        const std::optional<gst::VideoSources> sources = gst::knownVideoSources();
        if (sources && sources->empty()) {
            return {};
        }
        // A webcam tells no side: the default one serves both.
        std::optional<gst::VideoSource> first;
        if (sources) {
            first = sources->front();
        }
        return {std::make_shared<SystemCamera>(first, CameraPosition::Front),
                std::make_shared<SystemCamera>(first, CameraPosition::Back)};
    }

    void lookForCameras() override {
        if (gst::mayHaveCameras()) {
            (void)gst::knownVideoSources();
        }
    }

    bool awaitCameras(std::chrono::milliseconds limit) override {
        return !gst::mayHaveCameras() ||
               gst::awaitVideoSources(std::chrono::steady_clock::now() + limit).has_value();
    }

    /// Access to a camera that PipeWire offers is PipeWire's to refuse; to a device file, it is
    /// the user's right to open it. Asking also starts the search for cameras, so that they are
    /// known by the time a screen opens one.
    CameraAuthorization authorization() override {
        lookForCameras();
        const QFileInfoList files = deviceFiles();
        return files.isEmpty() || std::ranges::any_of(files, &QFileInfo::isWritable)
                   ? CameraAuthorization::Authorized
                   : CameraAuthorization::Denied;
    }
};

Guarded<CameraWatchLimits>& watchLimits() {
    return immortal<Guarded<CameraWatchLimits>>();
}

} // namespace

CameraWatchLimits setCameraWatchLimits(CameraWatchLimits limits) {
    return watchLimits().exchange(limits);
}

CameraWatchLimits cameraWatchLimits() {
    return watchLimits().get();
}

std::shared_ptr<CameraSystem> makeSystemCameras() {
    return std::make_shared<SystemCameras>();
}

} // namespace kestova
