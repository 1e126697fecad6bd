/*
 * Drives the motion service with a fake source that sends one fixed sample, then with the source
 * replaced by null. The listener runs off the main thread, compares each sample with what the
 * service holds and hands it to a recorder, on which the test thread waits.
 */
#include "core/capture/motion_service.h"

#include "platform/runtime/threads/main_thread.h"
#include "support/fakes/fake_motion.h"
#include "support/wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace kestova {
namespace {

struct Listener : KestovaMotionServiceDelegate {
    void motionDataDidUpdate(kestova_motion_data_t data) override {
        EXPECT_FALSE(isMainThread());
        // The service has to store a sample before it calls its delegate, or this read would still
        // give the one before.
        EXPECT_EQ(service->getMotionData(), data);
        samples(data);
    }

    KestovaMotionService* service = nullptr;
    test::Recorder<kestova_motion_data_t> samples;
};

TEST(MotionService, KeepsTheLatestSampleUntilItIsReleased) {
    test::FakeMotion sensors;
    auto service = std::make_unique<KestovaMotionService>();
    const auto listener = std::make_shared<Listener>();
    // Set before the start, because the first sample dereferences this pointer.
    listener->service = service.get();
    service->setDelegate(listener);
    service->startUpdateWithInterval(0);
    EXPECT_EQ(service->getMotionData(), kestova_motion_data_t{});

    sensors.send({{1, 2, 3, 4}, {5, 6, 7}, {8, 9, 10}, {11, 12, 13}, {14, 15, 16}});
    ASSERT_TRUE(listener->samples.waitFor());
    EXPECT_EQ(
        listener->samples.last(),
        (kestova_motion_data_t{{1, 2, 3, 4}, {5, 6, 7}, {8, 9, 10}, {11, 12, 13}, {14, 15, 16}}));
    service.reset();
    EXPECT_FALSE(sensors.isRunning());
}

TEST(MotionService, StartsAndStopsOnTheMachinesOwnSensors) {
    const auto previous = MotionSource::replace(nullptr);
    KestovaMotionService service;
    service.startUpdateWithInterval(0);
    test::drainMainQueue();
    const qsizetype running = QCoreApplication::instance()->children().size();
    service.stop();
    test::drainMainQueue();
    // Exactly one child of the application has to go with the stop; the queue is drained before
    // each count so that posted work is done.
    EXPECT_EQ(QCoreApplication::instance()->children().size(), running - 1);
    MotionSource::replace(previous);
}

} // namespace
} // namespace kestova
