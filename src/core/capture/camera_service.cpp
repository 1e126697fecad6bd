/*
 * Opens one camera as a configuration asks and passes its frames to a preview, a delegate and
 * waiting picture requests. The camera's thread gives a frame to a sink, which shows it and hands
 * it to a relay; the relay calls deliver on the service's queue. The object in session_ keeps that
 * chain alive, so dropping it stops the camera. The session, the start number, the untold loss and
 * the waiting pictures change under one lock, and delegates and picture handlers are called
 * outside it. Set-up runs once, before the service is handed out, and the members it sets stay
 * fixed afterwards.
 */
#include "core/capture/camera_service.h"

#include "platform/devices/cameras.h"
#include "platform/devices/frames.h"
#include "platform/devices/latest_relay.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "platform/ui/images.h"

#include <algorithm>
#include <utility>

namespace kestova {
namespace {

constexpr double kPictureQuality = 0.9;

constexpr std::pair<QLatin1StringView, QSize> kPresetSizes[] = {
    {kSessionPreset640x480, {640, 480}},
    {kSessionPreset1920x1080, {1920, 1080}},
    {kSessionPresetHigh, {1920, 1080}},
};

/// Best first, with the zoom at which each shows a document at a distance that it can focus on.
constexpr std::pair<CameraKind, double> kBackCameraZooms[] = {
    {CameraKind::Triple, 2.5},
    {CameraKind::DualWide, 2.0},
    {CameraKind::Dual, 1.0},
    {CameraKind::WideAngle, 1.0},
};

// The number is taken as it stands. One outside the enum matches none of the later comparisons, so
// an unknown mode acts as video, an unknown fill as a crop and an unknown orientation as upright.
template <class Enum>
Enum enumValue(const QVariantMap& config, const QString& key, Enum fallback) {
    return config.contains(key) ? static_cast<Enum>(intValue(config.value(key))) : fallback;
}

// The table holds wide sizes, and anything but a landscape orientation swaps the sides: "640x480"
// with Unchanged gives 480 by 640. A preset that is not in the table gives no size, which setUp
// turns into PresetRefused.
std::optional<QSize> frameSizeOf(const QString& preset, VideoOrientation orientation) {
    const bool wide = orientation == VideoOrientation::LandscapeRight ||
                      orientation == VideoOrientation::LandscapeLeft;
    for (const auto& [name, size] : kPresetSizes) {
        if (name == preset) {
            return wide ? size : size.transposed();
        }
    }
    return std::nullopt;
}

/// "{x, y}". What is no number reads as 0.
QPointF pointFromText(const QString& text) {
    // For "{0.5, 0.25}" this leaves "0.5, 0.25}": x is read from its start and y from what follows
    // the comma. Without a brace indexOf gives -1, so the whole text is kept.
    const QString numbers = text.mid(text.indexOf(u'{') + 1);
    return {leadingDouble(numbers), leadingDouble(numbers.section(u',', 1))};
}

// stopCamera and takePicture call this with the session's lock held. Running the handler later, on
// a background thread, lets it call the service again without blocking on that lock.
void failPicture(KestovaCameraService::PictureHandler handler) {
    postToGlobal([handler = std::move(handler)] {
        handler({}, CameraError{CameraErrorCode::CannotConnect,
                                u"The still image output is not running"_s});
    });
}

} // namespace

QVariantMap portraitVideoConfig(const QString& preset, CameraPosition position, PictureFill fill) {
    QVariantMap config{
        {KestovaCameraInitKeySessionPreset, preset},
        {KestovaCameraInitKeyCaptureDevicePosition, static_cast<int>(position)},
        {KestovaCameraInitKeyMode, static_cast<int>(CameraMode::Video)},
        {KestovaCameraInitKeyVideoOutputOrientation, static_cast<int>(VideoOrientation::Portrait)},
    };
    // Crop is what setUp assumes when the key is absent, so only another fill needs an entry.
    if (fill != PictureFill::Crop) {
        config.insert(KestovaCameraInitKeyPictureFill, static_cast<int>(fill));
    }
    return config;
}

std::shared_ptr<KestovaCameraService> KestovaCameraService::initWithConfig(
    const QVariantMap& config, std::optional<CameraError>* error) {
    const std::shared_ptr<KestovaCameraService> service(new KestovaCameraService);
    const std::optional<CameraError> failure = service->setUp(config);
    // Written after a success too, when it clears an error that the caller's variable still held.
    if (error) {
        *error = failure;
    }
    return service;
}

KestovaCameraService::~KestovaCameraService() {
    // This also fails the pictures that are still waiting, so their handlers get their call even
    // when the service goes first.
    stopCamera();
}

// The checks come before device_ is set, so any failure leaves it null, and that null is what the
// other methods test for to refuse a control or report a loss. An empty configuration asks for the
// front camera, video and 1080 by 1920 frames.
std::optional<CameraError> KestovaCameraService::setUp(const QVariantMap& config) {
    const QString preset =
        textValue(config.value(KestovaCameraInitKeySessionPreset)).value_or(kSessionPresetHigh);
    const auto size = frameSizeOf(
        preset,
        enumValue(config, KestovaCameraInitKeyVideoOutputOrientation, VideoOrientation::Unchanged));
    if (!size) {
        return CameraError{CameraErrorCode::PresetRefused,
                           u"Unsupported session preset: %1"_s.arg(preset)};
    }
    const auto fill = enumValue(config, KestovaCameraInitKeyPictureFill, PictureFill::Crop);
    const auto camera = chooseCamera(
        enumValue(config, KestovaCameraInitKeyCaptureDevicePosition, CameraPosition::Front));
    if (!camera) {
        return CameraError{CameraErrorCode::NoDevice,
                           u"Given camera position has no capture devices available"_s};
    }
    if (!camera->isUsable()) {
        return CameraError{CameraErrorCode::CannotConnect,
                           u"Failed to add input device to camera session"_s};
    }

    device_ = camera;
    frameSize_ = *size;
    mode_ = enumValue(config, KestovaCameraInitKeyMode, CameraMode::Video);
    pictureFill_ = fill;
    previewLayer_->setMirrored(camera->position() == CameraPosition::Front);
    // Works only after device_ has been set, since both setters refuse without it.
    unlockWhiteBalanceAndExposure();
    // The zoom is capped for the device alone: with a wish of 2.5 and a maximum of 2.0 the camera
    // gets 2.0, while zoomValue() still gives 2.5.
    camera->setZoomFactor(std::min(zoomValue_, camera->maxZoomFactor()));
    return std::nullopt;
}

// For the back, the table's order decides and not that of the devices: with a wide-angle and a
// dual-wide camera present, the dual-wide one is taken and the zoom becomes 2.0. If no kind
// matches, or for another position, the first device there is taken and the zoom stays 1. Null
// means that the position has no device.
std::shared_ptr<CameraDevice> KestovaCameraService::chooseCamera(CameraPosition position) {
    CameraDevices devices = cameraDevices();
    std::erase_if(devices, [&](const auto& device) { return device->position() != position; });
    if (position == CameraPosition::Back) {
        for (const auto& [kind, zoom] : kBackCameraZooms) {
            const auto found = std::ranges::find(devices, kind, &CameraDevice::kind);
            if (found != devices.end()) {
                zoomValue_ = zoom;
                return *found;
            }
        }
    }
    return devices.empty() ? nullptr : devices.front();
}

void KestovaCameraService::startCamera() {
    const std::lock_guard lock(sessionMutex_);
    if (session_) {
        return;
    }
    isLossUntold_ = false;
    // The callbacks of this start carry its number, by which deliver and reportLoss recognise
    // those that belong to an earlier one.
    const quint64 start = ++starts_;
    if (!device_) {
        // A start without a camera is lost at once, as one whose camera is not listed.
        session_ = makeFeed([] {});
        // Queued because reportLoss takes the lock that is held here. The empty feed matters as
        // well: reportLoss ignores a loss when there is no session, so without it nobody would be
        // told.
        cameraProcessingQueue_.async([weak = weak_from_this(), start] { reportLoss(weak, start); });
        return;
    }
    // A crop does not depend on the picture's shape, so only the band has to wait for it.
    if (pictureFill_ == PictureFill::WideBand && device_->pictureSize().isEmpty()) {
        session_ = startOnceShapeIsKnown(start);
        return;
    }
    session_ = startDevice(start);
}

// A stand-in for a camera that is still being looked for has no shape, and the band is cut to it:
// opened at once, the camera would fill the frames with a crop for as long as it runs. The search
// is waited for on a background thread, and the camera opened from there with the band that the
// shape gives.
Feed KestovaCameraService::startOnceShapeIsKnown(quint64 start) {
    struct Pending {
        /// Written under the session's lock, while this start is the session.
        Feed opened;
    };
    // This object is itself the session. Stopping frees it, together with any feed opened into it
    // by then, because the background work holds it only weakly.
    const auto pending = std::make_shared<Pending>();
    postToGlobal([weak = weak_from_this(), start, waiting = std::weak_ptr(pending)] {
        const bool isKnown = awaitCameras();
        // The service is locked only after the wait, so that a long search does not keep it alive
        // once its owner has released it.
        const auto alive = weak.lock();
        if (!alive) {
            return;
        }
        if (!isKnown) {
            alive->cameraProcessingQueue_.async([weak, start] { reportLoss(weak, start); });
            return;
        }
        // The lock must come after `alive`, so that it is released first: if `alive` is the last
        // reference, the destructor runs here and takes the same mutex.
        const std::lock_guard lock(alive->sessionMutex_);
        // After a stop the pending session has expired, and after a newer start the number
        // differs. In both cases the camera stays closed.
        if (const auto session = waiting.lock(); session && alive->starts_ == start) {
            session->opened = alive->startDevice(start);
        }
    });
    return pending;
}

Feed KestovaCameraService::startDevice(quint64 start) {
    // Stopping lets go of the relay, and with it of the frame that waits there.
    const auto relay = std::make_shared<LatestRelay<CameraFrame>>(
        cameraProcessingQueue_, std::bind_front(deliver, weak_from_this(), start));
    // The camera delivers only the band, and black fills the rest of each frame.
    const QSize band = pictureFill_ == PictureFill::WideBand
                           ? wideBandSize(device_->pictureSize(), frameSize_)
                           : QSize();
    // Captures no `this`, because the camera's thread may still run it after the service has gone.
    // Once the session is dropped the weak relay has expired, and the frame reaches neither the
    // preview nor the queue.
    const auto sink = [preview = previewLayer_, weak = std::weak_ptr(relay), band,
                       size = frameSize_, middle = wideBandMiddle_,
                       frames = std::make_shared<BandFrames>(frameSize_)](CameraFrame frame) {
        if (const auto running = weak.lock()) {
            if (!band.isEmpty()) {
                // Read once, so that the rectangle reported with the frame and the place where the
                // band is drawn agree even if the middle is moved meanwhile.
                const double at = *middle;
                // Has to precede the next line: here the image is still the bare band, whose size
                // is needed, and afterwards it is the whole frame.
                frame.picture = bandPlace(frame.image.size(), size, at);
                frame.image = frames->around(frame.image, at);
            }
            // The preview comes before the relay, so it also shows frames that the relay drops
            // while the delegate is busy.
            preview->setFrame(frame.image);
            (*running)(std::move(frame));
        }
    };
    // startWatching is called with the session's lock held, and reportLoss takes that lock.
    // Queueing lets a loss be told even from within that call.
    const auto lost = [queue = cameraProcessingQueue_, weak = weak_from_this(), start] {
        queue.async([weak, start] { reportLoss(weak, start); });
    };
    // The function does nothing; its captures tie the relay and the camera's own feed to the life
    // of the session. With a band, the camera is asked for the band's size instead of the frame's.
    return makeFeed([relay, frames = device_->startWatching(band.isEmpty() ? frameSize_ : band,
                                                            sink, lost)] {});
}

// Uses the same size and middle as the sink in startDevice, so the two must be changed together.
QRect KestovaCameraService::wideBandRect() const {
    const QSize band = pictureFill_ == PictureFill::WideBand && device_
                           ? wideBandSize(device_->pictureSize(), frameSize_)
                           : QSize();
    return band.isEmpty() ? QRect() : bandPlace(band, frameSize_, *wideBandMiddle_);
}

void KestovaCameraService::stopCamera() {
    const std::lock_guard lock(sessionMutex_);
    session_.reset();
    isLossUntold_ = false;
    // The list is emptied under the lock before its handlers are failed, so none of them can also
    // be answered by a frame.
    std::ranges::for_each(std::exchange(pictureHandlers_, {}), failPicture);
}

bool KestovaCameraService::isRunning() const {
    const std::lock_guard lock(sessionMutex_);
    return session_ != nullptr;
}

void KestovaCameraService::deliver(const std::weak_ptr<KestovaCameraService>& service,
                                   quint64 start, const CameraFrame& frame) {
    // The service is not held during the calls, so that releasing it stops the camera at once.
    std::shared_ptr<KestovaCameraServiceDelegate> receiver;
    std::vector<PictureHandler> handlers;
    if (const auto alive = service.lock()) {
        // A frame of an earlier start, on its way when the camera was stopped and started again,
        // is no longer what the camera sees.
        const std::lock_guard lock(alive->sessionMutex_);
        if (!alive->session_ || alive->starts_ != start) {
            return;
        }
        // In still-image mode the delegate gets no frames, though it is still told of a loss.
        receiver = alive->mode_ == CameraMode::StillImage ? nullptr : alive->delegate();
        // One frame answers all the pictures waiting at this moment. A handler that calls
        // takePicture again adds to the new list, and so gets a later frame.
        handlers = std::exchange(alive->pictureHandlers_, {});
    }
    for (const PictureHandler& handler : handlers) {
        handler(encodeJpeg(frame.image, kPictureQuality), std::nullopt);
    }
    if (receiver) {
        receiver->cameraControllerCaptureOutput(frame);
    }
}

// The lost session is let go of, so that the next start opens the camera anew.
void KestovaCameraService::reportLoss(const std::weak_ptr<KestovaCameraService>& service,
                                      quint64 start) {
    const auto alive = service.lock();
    if (!alive) {
        return;
    }
    // Declared outside the locked block, so that the camera's feed is let go of after the lock has
    // been released.
    Feed lostSession;
    std::vector<PictureHandler> handlers;
    std::shared_ptr<KestovaCameraServiceDelegate> receiver;
    {
        const std::lock_guard lock(alive->sessionMutex_);
        // The first report for a start clears the session, so a second one for the same start ends
        // here and the delegate hears of it once.
        if (!alive->session_ || start != alive->starts_) {
            return;
        }
        lostSession = std::exchange(alive->session_, nullptr);
        handlers = std::exchange(alive->pictureHandlers_, {});
        receiver = alive->delegate();
        // With nobody to tell, the loss is left for setDelegate to pass on.
        alive->isLossUntold_ = !receiver;
    }
    std::ranges::for_each(std::move(handlers), failPicture);
    if (receiver) {
        receiver->cameraControllerDidLoseCamera();
    }
}

QSize KestovaCameraService::videoOutputSize() const {
    return device_ && mode_ != CameraMode::StillImage ? frameSize_ : QSize(0, 0);
}

std::shared_ptr<KestovaCameraServiceDelegate> KestovaCameraService::delegate() const {
    return delegate_.get().lock();
}

void KestovaCameraService::setDelegate(std::weak_ptr<KestovaCameraServiceDelegate> delegate) {
    const std::lock_guard lock(sessionMutex_);
    const bool hears = !delegate.expired();
    delegate_.set(delegate);
    // The order of the two tests matters: an expired delegate must not clear the flag, or the loss
    // would be gone before anyone had heard of it.
    if (hears && std::exchange(isLossUntold_, false)) {
        // Queued because the lock is held here and the delegate may call the service. The weak
        // capture does not prolong the delegate's life.
        cameraProcessingQueue_.async([delegate] {
            if (const auto receiver = delegate.lock()) {
                receiver->cameraControllerDidLoseCamera();
            }
        });
    }
}

void KestovaCameraService::takePicture(PictureHandler handler) {
    // The test and the insertion share the lock with stopCamera and reportLoss, so a handler
    // cannot join a session that has just ended and then wait for ever.
    const std::lock_guard lock(sessionMutex_);
    if (session_ && mode_ == CameraMode::StillImage) {
        pictureHandlers_.push_back(std::move(handler));
    } else {
        failPicture(std::move(handler));
    }
}

bool KestovaCameraService::changeConfiguration(const QString& name, const QString& desiredValue) {
    return name == KestovaCameraConfigKeyFocusPointOfInterest &&
           setFocusPOI(pointFromText(desiredValue));
}

bool KestovaCameraService::setFocusPOI(QPointF point) {
    if (!device_ || !device_->setFocusPoint(point)) {
        return false;
    }
    // Stored only once the device has accepted the point, so configuration() keeps the last one
    // that was accepted.
    configuration_.set({point});
    return true;
}

bool KestovaCameraService::lockFocus(Work completionHandler) {
    // Without a device the handler is dropped and the result is still true, so a caller must not
    // take true as a promise that the handler will run.
    if (device_) {
        device_->lockFocus(std::move(completionHandler));
    }
    return true;
}

void KestovaCameraService::lockWhiteBalanceAndExposure() {
    setWhiteBalanceMode(WhiteBalanceMode::Locked);
    setExposureMode(ExposureMode::Locked);
}

void KestovaCameraService::unlockWhiteBalanceAndExposure() {
    setWhiteBalanceMode(WhiteBalanceMode::ContinuousAuto);
    setExposureMode(ExposureMode::ContinuousAuto);
}

bool KestovaCameraService::setWhiteBalanceMode(WhiteBalanceMode mode) {
    return device_ && device_->setWhiteBalanceMode(mode);
}

bool KestovaCameraService::setWhiteBalanceGains(WhiteBalanceGains gains, Work completionHandler) {
    // The test of device_ must stay first, as calcGainRange uses the device without checking it.
    return device_ && device_->setWhiteBalanceGains(
                          {calcGainRange(gains.redGain), calcGainRange(gains.greenGain),
                           calcGainRange(gains.blueGain)},
                          std::move(completionHandler));
}

// Needs a device. With a maximum of 4, a gain of 0.5 becomes 1, 2.5 stays and 6 becomes 4. The
// lower bound is applied last, so the result is at least 1 whatever the device reports.
float KestovaCameraService::calcGainRange(float gain) const {
    return std::max(1.0F, std::min(gain, device_->maxWhiteBalanceGain()));
}

bool KestovaCameraService::setExposureMode(ExposureMode mode) {
    return device_ && device_->setExposureMode(mode);
}

bool KestovaCameraService::setExposureModeCustomWithDuration(CameraDevice::Seconds duration,
                                                             float iso, Work completionHandler) {
    return device_ && device_->setCustomExposure(duration, iso, std::move(completionHandler));
}

bool KestovaCameraService::setExposureModeContinuousAutoWithBias(float bias,
                                                                 Work completionHandler) {
    return device_ && device_->setExposureTargetBias(bias, std::move(completionHandler));
}

void KestovaCameraService::showFlash(bool on) {
    if (device_) {
        device_->setTorch(on);
    }
}

// Gives 0 without a camera, as does the exposure duration below, so a caller must check before
// dividing by either.
float KestovaCameraService::deviceISO() const {
    return device_ ? static_cast<float>(device_->currentExif().isoSpeed) : 0;
}

CameraDevice::Seconds KestovaCameraService::deviceExposureDuration() const {
    return CameraDevice::Seconds(device_ ? device_->currentExif().exposureTime : 0);
}

} // namespace kestova
