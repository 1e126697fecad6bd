#pragma once

#include "platform/devices/cameras.h"
#include "support/camera/child_process.h"

#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace kestova::test {

/// A PipeWire session of this test's own, in a folder of its own, with the cameras that the test
/// starts and stops: what a Linux desktop offers as webcams. While it lives, the SDK looks for the
/// machine's own cameras, and finds these.
///
///     VirtualCameras cameras;
///     ASSERT_TRUE(cameras.start(u"front"_s, {1280, 720}, 60, kStamps));
class VirtualCameras {
public:
    /// What a camera shows when it shows no file.
    static inline const QString kStamps = QStringLiteral("stamp");

    /// Why the camera tests cannot run here; empty when they can.
    static QString whatIsMissing();

    VirtualCameras();
    /// Ends every process it started.
    ~VirtualCameras();
    VirtualCameras(const VirtualCameras&) = delete;
    VirtualCameras& operator=(const VirtualCameras&) = delete;

    /// Whether the session came up.
    bool isRunning() const { return isRunning_; }

    /// Starts a camera that shows the first of `files` (or `kStamps`) in a loop, and waits until
    /// it is listed.
    [[nodiscard]] bool start(const QString& name, QSize size, int fps, const QStringList& files);
    /// Has it show its next file, or its first after the last.
    void turn(const QString& name);
    /// Unplugs it: ends it and waits until it is no longer listed.
    [[nodiscard]] bool stop(const QString& name);

    /// Ends PipeWire, its session manager and every camera, and starts the first two again at the
    /// same socket, as a desktop does when PipeWire is restarted. No camera is listed afterwards
    /// until the test starts one.
    [[nodiscard]] bool restartPipeWire();
    /// Stops PipeWire where it stands (SIGSTOP): it still holds its socket, and answers nothing.
    void freezePipeWire();
    void thawPipeWire();

private:
    bool startSession();
    bool startPipeWire();

    QTemporaryDir folder_;
    QProcessEnvironment environment_;
    std::shared_ptr<CameraSystem> previous_;
    ChildProcess bus_;
    ChildProcess pipewire_;
    ChildProcess sessionManager_;
    std::map<QString, std::unique_ptr<ChildProcess>> cameras_;
    bool isRunning_ = false;
};

} // namespace kestova::test
