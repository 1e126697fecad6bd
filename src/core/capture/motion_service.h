#pragma once

#include "platform/devices/feed.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/threads/queues.h"

#include <memory>

namespace kestova {

struct kestova_vec3_t {
    float x = 0;
    float y = 0;
    float z = 0;

    bool operator==(const kestova_vec3_t&) const = default;
};

struct kestova_vec4_t {
    float w = 0;
    float x = 0;
    float y = 0;
    float z = 0;

    bool operator==(const kestova_vec4_t&) const = default;
};

struct kestova_motion_data_t {
    kestova_vec4_t attitude;
    /// In g, without gravity.
    kestova_vec3_t acceleration;
    /// In radians a second.
    kestova_vec3_t rotation;
    /// In g.
    kestova_vec3_t gravity;
    /// In microtesla.
    kestova_vec3_t magnetic;

    bool operator==(const kestova_motion_data_t&) const = default;
};

class KestovaMotionServiceDelegate {
public:
    virtual ~KestovaMotionServiceDelegate() = default;

    /// On the service's queue, after the sample was stored.
    virtual void motionDataDidUpdate(kestova_motion_data_t /*data*/) {}
};

/// Keeps the latest sample of the device's motion, which is all zeros before the first and on a
/// machine without sensors. Safe on any thread; destroying it ends the sampling and never waits.
class KestovaMotionService {
public:
    /// Samples come at the sensors' own rate, whatever the interval.
    void startUpdateWithInterval(double seconds);
    void stop();

    kestova_motion_data_t getMotionData() const { return state_->motionData.get(); }
    void setMotionData(const kestova_motion_data_t& data) { state_->motionData.set(data); }

    std::shared_ptr<KestovaMotionServiceDelegate> delegate() const;
    void setDelegate(std::weak_ptr<KestovaMotionServiceDelegate> delegate);

private:
    /// What the queue needs, apart, because its work may outlive the service.
    struct State {
        Guarded<kestova_motion_data_t> motionData;
        Guarded<std::weak_ptr<KestovaMotionServiceDelegate>> delegate;
    };

    const SerialQueue queue_{"motion"};
    const std::shared_ptr<State> state_ = std::make_shared<State>();
    Guarded<Feed> updates_;
};

} // namespace kestova
