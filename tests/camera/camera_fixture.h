#pragma once

#include "core/capture/camera_service.h"
#include "platform/runtime/threads/main_thread.h"
#include "support/camera/stamp.h"
#include "support/camera/virtual_cameras.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kestova::test {

using Clock = std::chrono::steady_clock;

/// What reached the delegate, and when.
struct Arrival {
    CameraFrame frame;
    Clock::time_point at;
};

struct Receiver : KestovaCameraServiceDelegate {
    void cameraControllerCaptureOutput(const CameraFrame& frame) override {
        arrivals({frame, Clock::now()});
    }
    void cameraControllerDidLoseCamera() override { losses(Clock::now()); }

    Recorder<Arrival> arrivals;
    Recorder<Clock::time_point> losses;
};

/// Tests of the real capture path, from a virtual camera through GStreamer to the delegate.
class RealCamera : public testing::Test {
protected:
    void SetUp() override {
        if (const QString missing = VirtualCameras::whatIsMissing(); !missing.isEmpty()) {
            GTEST_SKIP() << qPrintable(missing);
        }
        cameras.emplace();
        ASSERT_TRUE(cameras->isRunning());
    }

    std::optional<VirtualCameras> cameras;
};

} // namespace kestova::test
