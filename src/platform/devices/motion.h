#pragma once

#include "platform/devices/feed.h"

#include <QQuaternion>
#include <QVector3D>

#include <functional>
#include <memory>
#include <optional>

namespace kestova {

/// What a sensor that is missing would have told is zero.
struct MotionSample {
    QQuaternion attitude{0, 0, 0, 0};
    /// In g, without gravity.
    QVector3D userAcceleration;
    /// In radians a second.
    QVector3D rotationRate;
    /// In g, towards the earth: (0, 0, -1) for a device that lies on its back.
    QVector3D gravity;
    /// In microtesla.
    QVector3D magneticField;
};

/// The readings of the sensors, in Qt's units.
struct SensorReadings {
    /// In m/s², with the push against gravity: z is 9.8 for a device that lies on its back.
    QVector3D acceleration;
    /// In degrees a second.
    QVector3D rotationRate;
    /// In tesla.
    QVector3D magneticField;
    /// Degrees about x, y and z.
    std::optional<QVector3D> rotation;
};

/// Turns successive readings into samples. Gravity is the slow part of the acceleration.
class MotionFilter {
public:
    MotionSample add(const SensorReadings& readings);

private:
    std::optional<QVector3D> gravity_;
};

/// The motion sensors. This base is a machine that has none, and delivers nothing.
class MotionSource {
public:
    /// Called for one sample at a time, on any thread. It must return quickly.
    using Sink = std::function<void(const MotionSample&)>;

    virtual ~MotionSource() = default;

    /// Any thread.
    [[nodiscard]] virtual Feed start(Sink /*sink*/) { return {}; }

    static std::shared_ptr<MotionSource> current();

    /// Returns the one it replaced. Null stands for the machine's own.
    static std::shared_ptr<MotionSource> replace(std::shared_ptr<MotionSource> source);
};

} // namespace kestova
