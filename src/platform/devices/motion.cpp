/*
 * Delivers motion samples from Qt's sensors, converted to the units and signs of `MotionSample`.
 * Starting a `SystemMotion` posts the making of a `Sensors` object to the main thread, and the
 * returned feed posts its deletion. In between, a change of the accelerometer's reading gathers
 * what the other sensors last told, passes it through `MotionFilter` and hands the sample to the
 * sink. A source set through `replace` takes the place of the system's own for later calls of
 * `current`.
 */
#include "platform/devices/motion.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/threads/main_thread.h"

#include <QAccelerometer>
#include <QCoreApplication>
#include <QGyroscope>
#include <QMagnetometer>
#include <QPointer>
#include <QRotationSensor>
#include <QtMath>

namespace kestova {
namespace {

constexpr float kStandardGravity = 9.80665F;
constexpr float kMicroteslaPerTesla = 1e6F;
/// How much of each reading goes into the estimate of gravity.
constexpr float kGravityWeight = 0.1F;

/// Qt's angles turn about z, then about the new x, then about the new y.
QQuaternion attitudeOf(const QVector3D& degrees) {
    // The factors stand in the order of the turns, because each later one is about axes that have
    // already been turned.
    return QQuaternion::fromAxisAndAngle(0, 0, 1, degrees.z()) *
           QQuaternion::fromAxisAndAngle(1, 0, 0, degrees.x()) *
           QQuaternion::fromAxisAndAngle(0, 1, 0, degrees.y());
}

template <class Sensor>
std::optional<QVector3D> readingOf(const Sensor& sensor) {
    // A sensor that did not start counts as having no reading.
    const auto* reading = sensor.isActive() ? sensor.reading() : nullptr;
    if (!reading) {
        return std::nullopt;
    }
    return QVector3D(reading->x(), reading->y(), reading->z());
}

/// Gives a sample for each reading of the accelerometer. Main thread.
class Sensors : public QObject {
public:
    explicit Sensors(MotionSource::Sink sink) : QObject(QCoreApplication::instance()) {
        connect(&accelerometer_, &QSensor::readingChanged, this,
                [this, sink = std::move(sink)] { sink(filter_.add(readings())); });
        // This has to be set before the sensor starts.
        magnetometer_.setReturnGeoValues(true);
        // Samples are driven by the accelerometer alone, so without it the others would run for
        // nothing.
        if (accelerometer_.start()) {
            gyroscope_.start();
            magnetometer_.start();
            rotation_.start();
        }
    }

private:
    SensorReadings readings() const {
        // Only the rotation stays optional: without it the sample keeps its all-zero attitude,
        // where zero angles would have given a real one.
        return {readingOf(accelerometer_).value_or(QVector3D()),
                readingOf(gyroscope_).value_or(QVector3D()),
                readingOf(magnetometer_).value_or(QVector3D()), readingOf(rotation_)};
    }

    QAccelerometer accelerometer_;
    QGyroscope gyroscope_;
    QMagnetometer magnetometer_;
    QRotationSensor rotation_;
    MotionFilter filter_;
};

class SystemMotion : public MotionSource {
public:
    Feed start(Sink sink) override {
        // Both tasks share this pointer and touch it on the main thread only. The creating task
        // has to run first, or the deleting one finds null. If the application, as the parent, has
        // already destroyed the sensors, the pointer has become null and the deletion does
        // nothing.
        const auto sensors = std::make_shared<QPointer<Sensors>>();
        postToMain([sensors, sink] { *sensors = new Sensors(sink); });
        return makeFeed([sensors] { postToMain([sensors] { delete sensors->data(); }); });
    }
};

Guarded<std::shared_ptr<MotionSource>>& replacement() {
    return immortal<Guarded<std::shared_ptr<MotionSource>>>();
}

} // namespace

MotionSample MotionFilter::add(const SensorReadings& readings) {
    // The accelerometer reports the push against gravity, so the sign is turned: a z of 9.80665
    // becomes -1 g.
    const QVector3D total = -readings.acceleration / kStandardGravity;
    // The first reading is taken whole as gravity, so the first sample shows no user acceleration.
    // Later ones move the estimate by a tenth of the gap: with gravity at -1 and a total of -1.5,
    // gravity becomes -1.05 and the user's share -0.45.
    gravity_ = gravity_ ? *gravity_ + (total - *gravity_) * kGravityWeight : total;

    MotionSample sample{.userAcceleration = total - *gravity_,
                        .rotationRate = readings.rotationRate * qDegreesToRadians(1.0F),
                        .gravity = *gravity_,
                        .magneticField = readings.magneticField * kMicroteslaPerTesla};
    if (readings.rotation) {
        sample.attitude = attitudeOf(*readings.rotation);
    }
    return sample;
}

std::shared_ptr<MotionSource> MotionSource::current() {
    const auto replaced = replacement().get();
    // Without a replacement, each call makes a new source; it holds no state of its own.
    return replaced ? replaced : std::make_shared<SystemMotion>();
}

std::shared_ptr<MotionSource> MotionSource::replace(std::shared_ptr<MotionSource> source) {
    return replacement().exchange(std::move(source));
}

} // namespace kestova
