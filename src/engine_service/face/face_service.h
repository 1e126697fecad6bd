#pragma once

#include "core/capture/motion_service.h"
#include "core/util/module.h"
#include "engine/lynra.h"
#include "engine_service/face/face_config.h"
#include "engine_service/face/face_records.h"
#include "engine_service/service_utility.h"
#include "platform/runtime/lifetime.h"

#include <memory>
#include <vector>

namespace kestova {

class LynraServiceInstance;

/// In the extra information of a finish: "1" when the anti-spoof check passed, "0" when it failed.
inline constexpr QLatin1StringView kPrismPassKey{"prismPass"};

/// Called on the main thread, while the frame's own thread waits.
class LynraServiceInstanceDelegate {
public:
    virtual ~LynraServiceInstanceDelegate() = default;

    virtual void frameDidUpdate(LynraServiceInstance& service, const LynraFaceState& state) = 0;

    /// `event` holds LynraServiceEvent and kEventTextKey.
    virtual void triggerEvent(LynraServiceInstance& service, const QVariantMap& event) = 0;

    /// Once per capture. `success` is false when the anti-spoof check failed.
    virtual void handleFinish(LynraServiceInstance& service, bool success,
                              const std::vector<LynraFaceFrame>& frames,
                              const QVariantMap& extInfo) = 0;
};

/// The face engine for one capture. It may be dropped on any thread, also inside a delegate call.
///
/// While the capture of any instance stands finished, all instances drop their frames, until one
/// of them is reset or destroyed.
class LynraServiceInstance : public std::enable_shared_from_this<LynraServiceInstance> {
public:
    /// Without a path the shipped model is loaded. Null when the engine does not start.
    static std::shared_ptr<LynraServiceInstance> initWithModelPath(
        const std::optional<QString>& modelPath);

    /// The algorithm modules that the engine carries.
    static std::vector<KSVModule> getModules();

    ~LynraServiceInstance();

    void setDelegate(std::weak_ptr<LynraServiceInstanceDelegate> delegate);

    /// Both return at once, and take effect before any later frame.
    void setConfig(const LynraFaceConfig& config);
    void reset();

    /// Returns after the frame's delegate calls, so it is never called on the main thread. Frames
    /// must be upright: the orientation is not read. `extraInfo` may hold kFrameTypeKey.
    void processImage(const QImage& image, qint64 byOrientation = 0,
                      const QVariantMap& extraInfo = {});

    std::optional<LynraFaceAlgConfig> algorithmConfig() const { return algorithmConfig_.get(); }
    LynraFaceUploadConfig uploadConfig() const { return uploadConfig_.get(); }

private:
    LynraServiceInstance() = default;

    std::string motionText() const;
    void tellDelegate(const std::function<void(LynraServiceInstanceDelegate&)>& call);

    static void handleFinished(void* context, LYResultCode result,
                               const std::vector<LYFaceInfo>& infos, const LYFinishInfo& info);
    static void handleFaceStateUpdated(void* context, const LYFaceState& state, const LYFaceAttr&);
    static void handleEventTriggered(void* context, LYEventCode code, const char* text, const char*,
                                     std::int32_t);
    static constexpr LynraCallback kCallbacks{handleFinished, handleFaceStateUpdated,
                                              handleEventTriggered};

    LYFaceHandle engine_ = nullptr;
    KestovaMotionService motionService_;
    Guarded<std::weak_ptr<LynraServiceInstanceDelegate>> delegate_;
    Guarded<std::optional<LynraFaceAlgConfig>> algorithmConfig_{LynraFaceAlgConfig()};
    Guarded<LynraFaceUploadConfig> uploadConfig_;
};

namespace engine_service {

/// Announces the engine's modules to the meta information. Does its work once.
void registerClasses();

} // namespace engine_service
} // namespace kestova
