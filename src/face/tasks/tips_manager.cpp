#include "face/tasks/tips_manager.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"

namespace kestova {
namespace {

constexpr auto kTipInterval = 1s;

} // namespace

void NVXLynraFaceTipsManager::setDelegate(std::weak_ptr<NVXLynraFaceTipsManagerDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void NVXLynraFaceTipsManager::startTipsTimer() {
    tipsTimer_.startRepeating(kTipInterval, weakly(this, [this] { updateFaceTips(); }));
}

void NVXLynraFaceTipsManager::updateFaceTips() {
    if (const auto delegate = delegate_.lock()) {
        delegate->showTips(updateByCurrentMessage());
    }
}

// Neither themes nor the server have keys for the four diagonal moves.
QString NVXLynraFaceTipsManager::updateByCurrentMessage() const {
    using enum LYFaceMessage;
    switch (currentMessage_) {
    case NoFace:
        return faceTips_.topText_noface;
    case TooFar:
        return faceTips_.topText_rectwidth;
    case TooNear:
        return faceTips_.topText_max_rectwidth;
    case NotInside:
        return faceTips_.topText_integrity;
    case BadPitch:
        return faceTips_.topText_pitch;
    case BadYaw:
        return faceTips_.topText_yaw;
    case Moving:
        return faceTips_.topText_blur;
    case TooDark:
        return faceTips_.topText_light;
    case LowQuality:
        return faceTips_.topText_quality;
    case EyesClosed:
        return faceTips_.topText_openness;
    case Blink:
        return faceTips_.topText_blink;
    case HoldStill:
        return faceTips_.topText_stay;
    case MoveUp:
        return faceTips_.topText_headup;
    case MoveUpRight:
        return u"slowly head right up"_s;
    case MoveRight:
        return faceTips_.topText_headright;
    case MoveDownRight:
        return u"slowly head right down"_s;
    case MoveDown:
        return faceTips_.topText_headdown;
    case MoveDownLeft:
        return u"slowly head left down"_s;
    case MoveLeft:
        return faceTips_.topText_headleft;
    case MoveUpLeft:
        return u"slowly head left up"_s;
    case OpenMouth:
        return faceTips_.topText_openmouth;
    default:
        return {};
    }
}

} // namespace kestova
