#pragma once

#include "platform/devices/camera_device.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace kestova {

enum class CameraAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

using CameraDevices = std::vector<std::shared_ptr<CameraDevice>>;

/// The machine's cameras and the right to use them. This base is a machine that has none.
class CameraSystem {
public:
    virtual ~CameraSystem() = default;

    virtual CameraDevices devices() { return {}; }
    /// Starts the search for the cameras, which takes some tenths of a second. Never waits.
    virtual void lookForCameras() {}
    /// Waits for the search, for at most `limit`: for one who asks about the cameras themselves.
    /// False when the cameras are still not known.
    virtual bool awaitCameras(std::chrono::milliseconds /*limit*/) { return true; }
    virtual CameraAuthorization authorization() { return CameraAuthorization::Authorized; }
    /// Runs on a background thread, and may wait there for the user.
    virtual bool requestAccess() { return authorization() == CameraAuthorization::Authorized; }
    virtual bool openSettings() { return false; }

    /// Returns the one it replaced. Null stands for the machine's own.
    static std::shared_ptr<CameraSystem> replace(std::shared_ptr<CameraSystem> system);
};

// Any thread.

/// A file set with `setCameraFile` stands in for every camera at its position. Never waits: the
/// machine's cameras are those that their own thread knows of so far.
CameraDevices cameraDevices();

/// As `cameraDevices`, once the machine's cameras are known: it waits for their first search, a
/// second at most, for one who needs their shapes before it opens one.
CameraDevices knownCameraDevices();

/// Waits until the machine's cameras are known, for as long as a camera's start waits for its first
/// frame. False when they are not known by then. A background thread only: it waits for PipeWire.
bool awaitCameras();

/// Starts looking for the machine's cameras, so that they are known by the time a flow opens one.
/// Until then a camera stands in that knows neither its sizes nor its controls.
void lookForCameras();

/// A machine without a camera is authorised: there is nothing to refuse.
CameraAuthorization cameraAuthorizationStatus();

/// Asks the user if that is still open. The completion runs once, on a background thread.
void requestCameraAccess(std::function<void(bool granted)> completion);

/// Opens the page where the user grants access. False where the system has none.
bool openSettingsPage();

} // namespace kestova
