#include "platform/devices/cameras.h"

#include "platform/devices/file_camera.h"
#include "platform/devices/system_camera.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/threads/queues.h"

#include <algorithm>
#include <map>

namespace kestova {
namespace {

/// How long a question about the cameras waits for their first search: a cold start of GStreamer
/// takes about a tenth of that.
constexpr std::chrono::milliseconds kCameraSearchLimit = std::chrono::seconds(1);

using FileCameras = std::map<CameraPosition, std::shared_ptr<FileCamera>>;

Guarded<FileCameras>& fileCameras() {
    return immortal<Guarded<FileCameras>>();
}

Guarded<std::shared_ptr<CameraSystem>>& replacement() {
    return immortal<Guarded<std::shared_ptr<CameraSystem>>>();
}

std::shared_ptr<CameraSystem> cameraSystem() {
    const auto replaced = replacement().get();
    return replaced ? replaced : makeSystemCameras();
}

bool playsFiles() {
    return !fileCameras().get().empty();
}

} // namespace

bool setCameraFile(CameraPosition position, const QString& path, QString* error) {
    const auto file = FileCamera::File::open(path, error);
    if (!file) {
        return false;
    }
    fileCameras().with([&](FileCameras& cameras) {
        auto& camera = cameras[position];
        if (!camera) {
            camera = std::make_shared<FileCamera>(position);
        }
        camera->setFile(*file);
    });
    return true;
}

void clearCameraFile(CameraPosition position) {
    fileCameras().with([&](FileCameras& cameras) { cameras.erase(position); });
}

std::shared_ptr<CameraSystem> CameraSystem::replace(std::shared_ptr<CameraSystem> system) {
    return replacement().exchange(std::move(system));
}

CameraDevices cameraDevices() {
    CameraDevices devices = cameraSystem()->devices();
    for (const auto& file : fileCameras().get()) {
        std::erase_if(devices,
                      [&](const auto& device) { return device->position() == file.first; });
        devices.push_back(file.second);
    }
    return devices;
}

CameraDevices knownCameraDevices() {
    // A PipeWire that does not answer gets the stand-in after all.
    if (!playsFiles()) {
        cameraSystem()->awaitCameras(kCameraSearchLimit);
    }
    return cameraDevices();
}

bool hasCamera(CameraPosition position) {
    // Until the cameras are known a stand-in answers for them, which could claim one that is not
    // there.
    return std::ranges::any_of(knownCameraDevices(),
                               [&](const auto& device) { return device->position() == position; });
}

bool awaitCameras() {
    return playsFiles() || cameraSystem()->awaitCameras(cameraWatchLimits().firstFrame);
}

void lookForCameras() {
    if (!playsFiles()) {
        cameraSystem()->lookForCameras();
    }
}

CameraAuthorization cameraAuthorizationStatus() {
    return playsFiles() ? CameraAuthorization::Authorized : cameraSystem()->authorization();
}

void requestCameraAccess(std::function<void(bool)> completion) {
    postToGlobal([system = cameraSystem(), completion = std::move(completion)] {
        completion(playsFiles() || system->requestAccess());
    });
}

bool openSettingsPage() {
    return cameraSystem()->openSettings();
}

} // namespace kestova
