#include "platform/devices/system_camera.h"

#include "platform/devices/frames.h"
#include "platform/devices/latest_relay.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/threads/timer.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCoreApplication>
#include <QDir>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <atomic>
#include <tuple>

namespace kestova {
namespace {

/// Qt does not tell when a control has taken effect; a webcam shows it within a few frames.
constexpr auto kSettleTime = 200ms;
constexpr float kFluentFramesPerSecond = 24;

/// What the running camera can do, noted on the main thread for the others.
struct Abilities {
    bool focusPoint = false;
    bool focusLock = false;
    bool whiteBalanceLock = false;
    bool manualExposure = false;
    bool exposureBias = false;
    bool torch = false;
};

Abilities abilitiesOf(const QCamera& camera) {
    const QCamera::Features features = camera.supportedFeatures();
    return {
        .focusPoint = camera.isFocusModeSupported(QCamera::FocusModeAuto),
        .focusLock = camera.isFocusModeSupported(QCamera::FocusModeManual),
        .whiteBalanceLock = camera.isWhiteBalanceModeSupported(QCamera::WhiteBalanceManual),
        .manualExposure = camera.isExposureModeSupported(QCamera::ExposureManual),
        .exposureBias = features.testFlag(QCamera::Feature::ExposureCompensation),
        .torch = camera.isTorchModeSupported(QCamera::TorchOn),
    };
}

/// A webcam keeps its settings from one user to the next, and takes none before it is opened.
void restoreAutomaticModes(QCamera& camera) {
    camera.setWhiteBalanceMode(QCamera::WhiteBalanceAuto);
    camera.setExposureMode(QCamera::ExposureAuto);
}

/// Of the fluent formats, the smallest that fills the frame, or else the one that comes nearest.
QCameraFormat bestFormat(const QCameraDevice& device, QSize frame) {
    const auto merit = [frame](const QCameraFormat& format) {
        const QSize size = format.resolution();
        return std::tuple(
            format.maxFrameRate() >= kFluentFramesPerSecond,
            std::min(frame.scaled(size, Qt::KeepAspectRatio).height(), frame.height()),
            -size.width() * size.height(),
            -std::abs(format.maxFrameRate() - kCameraFramesPerSecond));
    };
    const QList<QCameraFormat> formats = device.videoFormats();
    return formats.isEmpty() ? QCameraFormat() : std::ranges::max(formats, {}, merit);
}

class SystemCamera : public CameraDevice, public std::enable_shared_from_this<SystemCamera> {
public:
    SystemCamera(const QCameraDevice& device, CameraPosition position)
        : device_(device), position_(position) {}

    CameraPosition position() const override { return position_; }

    QList<QSize> stillSizes() const override {
        QList<QSize> sizes = device_.photoResolutions();
        for (const QCameraFormat& format : device_.videoFormats()) {
            sizes << format.resolution();
        }
        return sizes;
    }

    Feed start(QSize size, FrameSink sink) override {
        const auto self = shared_from_this();
        postToMain([self, size, sink] { self->open(size, sink); });
        return makeFeed([self] { postToMain([self] { self->close(); }); });
    }

    bool setFocusPoint(QPointF point) override {
        return control(&Abilities::focusPoint, [point](QCamera& camera) {
            camera.setCustomFocusPoint(point);
            camera.setFocusMode(QCamera::FocusModeAuto);
        });
    }

    bool lockFocus(Work inEffect) override {
        return control(
            &Abilities::focusLock,
            [](QCamera& camera) { camera.setFocusMode(QCamera::FocusModeManual); }, inEffect);
    }

    bool setWhiteBalanceMode(WhiteBalanceMode mode) override {
        return control(&Abilities::whiteBalanceLock, [mode](QCamera& camera) {
            camera.setWhiteBalanceMode(mode == WhiteBalanceMode::Locked
                                           ? QCamera::WhiteBalanceManual
                                           : QCamera::WhiteBalanceAuto);
        });
    }

    bool setExposureMode(ExposureMode mode) override {
        const bool manual = mode == ExposureMode::Locked || mode == ExposureMode::Custom;
        return control(&Abilities::manualExposure, [manual](QCamera& camera) {
            camera.setExposureMode(manual ? QCamera::ExposureManual : QCamera::ExposureAuto);
        });
    }

    bool setCustomExposure(Seconds duration, float iso, Work inEffect) override {
        const auto change = [duration, iso](QCamera& camera) {
            camera.setExposureMode(QCamera::ExposureManual);
            camera.setManualExposureTime(static_cast<float>(duration.count()));
            camera.setManualIsoSensitivity(qRound(iso));
        };
        return control(&Abilities::manualExposure, change, inEffect);
    }

    bool setExposureTargetBias(float bias, Work inEffect) override {
        const auto change = [this, bias](QCamera& camera) {
            camera.setExposureMode(QCamera::ExposureAuto);
            camera.setExposureCompensation(bias);
            bias_ = bias;
        };
        return control(&Abilities::exposureBias, change, inEffect);
    }

    bool setTorch(bool on) override {
        return control(&Abilities::torch, [on](QCamera& camera) {
            camera.setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
        });
    }

    float exposureTargetBias() const override { return bias_; }
    FrameExif currentExif() const override { return exif_.get(); }

private:
    bool control(bool Abilities::*ability, std::function<void(QCamera&)> change,
                 const Work& inEffect = {}) {
        if (!(abilities_.get().*ability)) {
            return false;
        }
        postToMain([self = shared_from_this(), change = std::move(change)] {
            if (self->camera_) {
                change(*self->camera_);
                self->noteExif();
            }
        });
        if (inEffect) {
            postToMainAfter(kSettleTime, [inEffect] { postToGlobal(inEffect); });
        }
        return true;
    }

    // The rest runs on the main thread.

    void open(QSize size, const FrameSink& sink) {
        close();
        prepareFrameWork();
        session_ = new QMediaCaptureSession(QCoreApplication::instance());
        camera_ = new QCamera(device_, session_);
        auto* output = new QVideoSink(session_);
        camera_->setCameraFormat(bestFormat(device_, size));
        session_->setCamera(camera_);
        session_->setVideoSink(output);

        const auto convert = weakly(this, [this, size, sink](const QVideoFrame& frame) {
            runFrameWork([&] {
                if (const QImage image = frame.toImage(); !image.isNull()) {
                    sink({fitToFrame(image, size), exif_.get()});
                }
            });
        });
        QObject::connect(output, &QVideoSink::videoFrameChanged,
                         LatestRelay<QVideoFrame>(conversionQueue_, convert));
        QObject::connect(camera_, &QCamera::errorOccurred, [](QCamera::Error, const QString& text) {
            qWarning("The camera failed: %s", qUtf8Printable(text));
        });
        camera_->start();
        restoreAutomaticModes(*camera_);
        abilities_.set(abilitiesOf(*camera_));
        noteExif();
    }

    void close() {
        abilities_.set({});
        if (camera_) {
            restoreAutomaticModes(*camera_);
            camera_->stop();
        }
        delete session_.data();
    }

    void noteExif() {
        exif_.set({.isoSpeed = std::max(camera_->isoSensitivity(), 0),
                   .exposureTime = std::max(0.0F, camera_->exposureTime())});
    }

    const QCameraDevice device_;
    const CameraPosition position_;
    const SerialQueue conversionQueue_{"camera.convert"};
    Guarded<Abilities> abilities_;
    Guarded<FrameExif> exif_;
    std::atomic<float> bias_ = 0;
    QPointer<QMediaCaptureSession> session_;
    QPointer<QCamera> camera_;
};

QFileInfoList deviceFiles() {
    return QDir(u"/dev"_s).entryInfoList({u"video*"_s}, QDir::System);
}

QCameraDevice deviceFacing(QCameraDevice::Position side) {
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (const auto found = std::ranges::find(inputs, side, &QCameraDevice::position);
        found != inputs.end()) {
        return *found;
    }
    const QCameraDevice fallback = QMediaDevices::defaultVideoInput();
    return fallback.position() == QCameraDevice::UnspecifiedPosition ? fallback : QCameraDevice();
}

class SystemCameras : public CameraSystem {
public:
    CameraDevices devices() override {
        CameraDevices devices;
        const auto add = [&](QCameraDevice::Position side, CameraPosition position) {
            if (const QCameraDevice device = deviceFacing(side); !device.isNull()) {
                devices.push_back(std::make_shared<SystemCamera>(device, position));
            }
        };
        // Asking Qt loads its whole media back end, which a machine without a camera is spared.
        if (!deviceFiles().isEmpty()) {
            runOnMain([&] {
                add(QCameraDevice::FrontFace, CameraPosition::Front);
                add(QCameraDevice::BackFace, CameraPosition::Back);
            });
        }
        return devices;
    }

    CameraAuthorization authorization() override {
        const QFileInfoList files = deviceFiles();
        return files.isEmpty() || std::ranges::any_of(files, &QFileInfo::isWritable)
                   ? CameraAuthorization::Authorized
                   : CameraAuthorization::Denied;
    }
};

} // namespace

std::shared_ptr<CameraSystem> makeSystemCameras() {
    return std::make_shared<SystemCameras>();
}

} // namespace kestova
