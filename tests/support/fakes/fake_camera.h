#pragma once

#include "platform/devices/cameras.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestova::test {

/// While it lives, the machine has this camera at the front and at the back. It shows grey, accepts
/// every control and may be used, until the test says otherwise. Every operation is safe on any
/// thread, also while the camera runs.
class FakeCamera {
public:
    /// Runs on the camera's thread, 30 times a second. `index` counts from 0 since the scene was
    /// set. The picture is cut and scaled to `size`; a null one is no frame. It must not wait for
    /// the main thread.
    using Scene = std::function<QImage(int index, QSize size)>;

    struct State {
        // What the test decides.
        bool present = true;
        /// False for a camera that is listed but cannot be opened.
        bool usable = true;
        /// True for one that is unplugged while it runs: it falls silent.
        bool lost = false;
        /// With `lost`, it also says so, as a camera that the system opens does: each feed once,
        /// also one that is started while it is lost.
        bool tellsOfLoss = false;
        bool acceptsControls = true;
        /// False for one that takes its controls but never says when they are in effect.
        bool confirmsControls = true;
        CameraKind backKind = CameraKind::WideAngle;
        CameraAuthorization authorization = CameraAuthorization::Authorized;
        /// The user's answer when the authorisation is still open.
        bool grantsAccess = true;
        FrameExif exif{4.5, 2.87, 2.2, 100, 0.02};
        float maxGain = 4;
        double maxZoom = 10;
        /// The shape of its pictures: by default that of a phone's camera, held upright.
        QSize pictureSize{1080, 1920};
        /// False while the machine is still looking for its cameras: the camera stands in with no
        /// shape until someone waits for the search, which then ends.
        bool known = true;
        /// With `known` false, the search does not end by being waited for, as with a PipeWire that
        /// hangs: a wait ends once the test sets `known`, or at its limit.
        bool searchHangs = false;

        // What the SDK has done.
        int runningFeeds = 0;
        int starts = 0;
        int framesSent = 0;
        int lossesTold = 0;
        int settingsOpened = 0;
        int searchesAwaited = 0;
        int searchesAwaitedOnTheMainThread = 0;
        CameraPosition startedPosition = CameraPosition::Unspecified;
        bool torch = false;
        bool focusLocked = false;
        std::optional<QPointF> focusPoint;
        WhiteBalanceMode whiteBalanceMode = WhiteBalanceMode::Auto;
        WhiteBalanceGains gains{2, 1, 1.5};
        ExposureMode exposureMode = ExposureMode::Auto;
        float bias = 0;
        double zoom = 1;
    };

    FakeCamera();
    /// Waits for a scene that is being drawn, so a scene may refer to what was declared earlier.
    ~FakeCamera();

    void show(Scene scene);
    void show(const QImage& picture);
    /// Loops a clip, or shows a picture file.
    void play(const QString& path);

    State state() const;
    void change(const std::function<void(State&)>& edit);

    void setPresent(bool present);
    /// Falls silent.
    void setLost(bool lost);
    /// Falls silent and says so, until `setLost(false)`.
    void vanish();
    void setAcceptsControls(bool accepts);
    void setAuthorization(CameraAuthorization authorization, bool grantsAccess = true);

    bool isRunning() const { return state().runningFeeds > 0; }
    bool isTorchOn() const { return state().torch; }

private:
    class Device;
    class System;

    std::shared_ptr<System> system_;
    std::shared_ptr<CameraSystem> previous_;
};

} // namespace kestova::test
