#include "core/capture/motion_service.h"

#include "platform/devices/latest_relay.h"
#include "platform/devices/motion.h"

namespace kestova {
namespace {

static_assert(sizeof(kestova_motion_data_t) == 16 * sizeof(float));

kestova_vec3_t toRecord(const QVector3D& vector) {
    return {vector.x(), vector.y(), vector.z()};
}

kestova_motion_data_t toRecord(const MotionSample& sample) {
    const QQuaternion& attitude = sample.attitude;
    return {.attitude = {attitude.scalar(), attitude.x(), attitude.y(), attitude.z()},
            .acceleration = toRecord(sample.userAcceleration),
            .rotation = toRecord(sample.rotationRate),
            .gravity = toRecord(sample.gravity),
            .magnetic = toRecord(sample.magneticField)};
}

} // namespace

void KestovaMotionService::startUpdateWithInterval(double /*seconds*/) {
    const auto store = [weak = std::weak_ptr(state_)](const MotionSample& sample) {
        const auto state = weak.lock();
        if (!state) {
            return;
        }
        const kestova_motion_data_t data = toRecord(sample);
        state->motionData.set(data);
        if (const auto receiver = state->delegate.get().lock()) {
            receiver->motionDataDidUpdate(data);
        }
    };
    updates_.set(MotionSource::current()->start(LatestRelay<MotionSample>(queue_, store)));
}

void KestovaMotionService::stop() {
    updates_.set({});
}

std::shared_ptr<KestovaMotionServiceDelegate> KestovaMotionService::delegate() const {
    return state_->delegate.get().lock();
}

void KestovaMotionService::setDelegate(std::weak_ptr<KestovaMotionServiceDelegate> delegate) {
    state_->delegate.set(std::move(delegate));
}

} // namespace kestova
