#pragma once

#include "platform/devices/camera_device.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/threads/queues.h"
#include "platform/ui/camera_preview.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kestova {

/// One of the presets below; by default `kSessionPresetHigh`.
inline constexpr QLatin1StringView KestovaCameraInitKeySessionPreset{"sessionPreset"};
/// The number of a `CameraPosition`; by default the front.
inline constexpr QLatin1StringView KestovaCameraInitKeyCaptureDevicePosition{
    "captureDevicePosition"};
/// The number of a `CameraMode`; by default video.
inline constexpr QLatin1StringView KestovaCameraInitKeyMode{"mode"};
/// The number of a `VideoOrientation`; by default the camera's own, which is portrait.
inline constexpr QLatin1StringView KestovaCameraInitKeyVideoOutputOrientation{
    "videoOutputOrientation"};
/// The number of a `PictureFill`; by default `PictureFill::Crop`.
inline constexpr QLatin1StringView KestovaCameraInitKeyPictureFill{"pictureFill"};
inline constexpr QLatin1StringView KestovaCameraConfigKeyFocusPointOfInterest{
    "focusPointOfInterest"};
inline constexpr QLatin1StringView kKestovaCameraErrorDomain{"KestovaCamera"};

/// The service's name in a pipe dictionary.
inline constexpr QLatin1StringView kCameraServiceClassName{"KestovaCameraService"};

inline constexpr QLatin1StringView kSessionPreset640x480{"640x480"};
inline constexpr QLatin1StringView kSessionPreset1920x1080{"1920x1080"};
inline constexpr QLatin1StringView kSessionPresetHigh{"high"};

enum class CameraMode { Video = 0, StillImage = 1 };

/// The picture is always upright; this decides whether a frame is tall or wide.
enum class VideoOrientation {
    Unchanged = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

/// How the wide picture of a webcam fills tall frames. Any other picture is cut as by `Crop`.
enum class PictureFill {
    /// The middle of the picture, cut to the frame's shape: what a face needs, held close.
    Crop = 0,
    /// A band across the frame that shows nearly all of the picture's width, black above and
    /// below (`wideBandSize`): a document held at arm's length stays whole.
    WideBand = 1,
};

enum class CameraErrorCode { PresetRefused = 0, NoDevice = 1, CannotConnect = 2 };

struct CameraError {
    CameraErrorCode code = CameraErrorCode::NoDevice;
    QString localizedDescription;
    QString domain = kKestovaCameraErrorDomain;
};

struct camera_configuration_t {
    QPointF focusPointOfInterest;
};

class KestovaCameraServiceDelegate {
public:
    virtual ~KestovaCameraServiceDelegate() = default;

    /// On the service's queue, in order. It may wait for the main thread; of the frames that come
    /// meanwhile, all but the newest are dropped.
    virtual void cameraControllerCaptureOutput(const CameraFrame& /*frame*/) {}

    /// On the service's queue, once for each start, when the running camera has vanished or
    /// failed, or when the service has none to start. No frame follows until the camera is started
    /// again, which tries it anew. A loss that comes while the service has no delegate is told to
    /// the next one that it is given, unless the camera is started or stopped before.
    virtual void cameraControllerDidLoseCamera() {}
};

/// The configuration for upright video frames from the camera at `position`.
QVariantMap portraitVideoConfig(const QString& preset, CameraPosition position,
                                PictureFill fill = PictureFill::Crop);

/// One camera, its preview and its frames. Every operation is safe on any thread, and releasing the
/// service stops the camera.
class KestovaCameraService : public std::enable_shared_from_this<KestovaCameraService> {
public:
    using PictureHandler =
        std::function<void(const QByteArray& jpeg, const std::optional<CameraError>& error)>;

    /// Never null: after a failure, which `error` then holds, the service delivers no frames, its
    /// starts are lost at once, and it refuses every control. Never waits for the camera stack:
    /// while the machine's cameras are not yet known, the default one is taken, and a start that
    /// finds none reports it lost.
    static std::shared_ptr<KestovaCameraService> initWithConfig(
        const QVariantMap& config, std::optional<CameraError>* error = nullptr);

    ~KestovaCameraService();

    /// Does nothing while the camera runs; after a loss it tries the camera again. Never waits: a
    /// start without a camera is reported lost, and one that needs the shape of a camera that is
    /// still being looked for opens it once the search has ended.
    void startCamera();

    /// Stops delivery. Never waits for the frame in flight: its delegate may be waiting for this
    /// thread.
    void stopCamera();
    /// False also once the camera has been lost.
    bool isRunning() const;

    /// Never null. That of a front camera is mirrored; the frames are not.
    const std::shared_ptr<CameraPreview>& previewLayer() const { return previewLayer_; }

    /// Null after a failed set-up.
    const std::shared_ptr<CameraDevice>& device() const { return device_; }

    /// The size of every frame that the delegate gets; 0 by 0 when it gets none.
    QSize videoOutputSize() const;

    /// Where the band of a wide picture lies on the frames (`PictureFill::WideBand`): the height of
    /// its middle as a share of theirs, at first 0.5. It never leaves the frame. Takes effect with
    /// the next frame.
    void setWideBandMiddle(double share) { *wideBandMiddle_ = share; }
    /// Where the band lies on the frames, in their pixels; empty when the picture fills them.
    QRect wideBandRect() const;

    double zoomValue() const { return zoomValue_; }
    camera_configuration_t configuration() const { return configuration_.get(); }

    std::shared_ptr<KestovaCameraServiceDelegate> delegate() const;
    void setDelegate(std::weak_ptr<KestovaCameraServiceDelegate> delegate);

    /// Takes the next frame. The handler runs once, on a background thread; with an error unless
    /// the camera runs in still-image mode until then.
    void takePicture(PictureHandler handler);

    // A control that is refused gives false, changes nothing and never calls its completion
    // handler. Otherwise the handler, which may be empty, runs on a background thread once it is in
    // effect.

    /// Knows only `KestovaCameraConfigKeyFocusPointOfInterest`, with a value such as "{0.5, 0.5}".
    bool changeConfiguration(const QString& name, const QString& desiredValue);
    bool setFocusPOI(QPointF point);

    /// True even when it is refused: the colour flash goes on without a focus lock.
    bool lockFocus(Work completionHandler = {});

    void lockWhiteBalanceAndExposure();
    void unlockWhiteBalanceAndExposure();
    bool setWhiteBalanceMode(WhiteBalanceMode mode);
    /// Each gain is first brought into the range from 1 to the device's maximum.
    bool setWhiteBalanceGains(WhiteBalanceGains gains, Work completionHandler);
    bool setExposureMode(ExposureMode mode);
    bool setExposureModeCustomWithDuration(CameraDevice::Seconds duration, float iso,
                                           Work completionHandler);
    bool setExposureModeContinuousAutoWithBias(float bias, Work completionHandler);
    void showFlash(bool on);

    float deviceISO() const;
    CameraDevice::Seconds deviceExposureDuration() const;

private:
    KestovaCameraService() = default;

    std::optional<CameraError> setUp(const QVariantMap& config);
    std::shared_ptr<CameraDevice> chooseCamera(CameraPosition position);
    // Under the session's lock.
    Feed startDevice(quint64 start);
    Feed startOnceShapeIsKnown(quint64 start);
    static void deliver(const std::weak_ptr<KestovaCameraService>& service, quint64 start,
                        const CameraFrame& frame);
    static void reportLoss(const std::weak_ptr<KestovaCameraService>& service, quint64 start);
    float calcGainRange(float gain) const;

    const SerialQueue cameraProcessingQueue_{"camera.frames"};
    const std::shared_ptr<CameraPreview> previewLayer_ = std::make_shared<CameraPreview>();
    std::shared_ptr<CameraDevice> device_;
    Guarded<std::weak_ptr<KestovaCameraServiceDelegate>> delegate_;
    double zoomValue_ = 1;
    QSize frameSize_;
    CameraMode mode_ = CameraMode::Video;
    PictureFill pictureFill_ = PictureFill::Crop;
    /// Shared with the camera's thread, which may still deliver a frame after the service has gone.
    const std::shared_ptr<std::atomic<double>> wideBandMiddle_ =
        std::make_shared<std::atomic<double>>(0.5);
    Guarded<camera_configuration_t> configuration_;

    // The session and the delegate change together under this lock, so that a loss is told either
    // to the delegate or to the next one.
    mutable std::mutex sessionMutex_;
    Feed session_;
    /// Counts the starts, so that a loss is told, and a frame delivered, only while the start that
    /// had it runs.
    quint64 starts_ = 0;
    /// A loss that no delegate has heard of.
    bool isLossUntold_ = false;
    std::vector<PictureHandler> pictureHandlers_;
};

} // namespace kestova
