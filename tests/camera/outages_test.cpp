#include "camera/camera_fixture.h"
#include "platform/devices/system_camera.h"
#include "platform/runtime/literals.h"
#include "support/camera/silent_pipewire.h"

#include <QScopeGuard>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kestova::test {
namespace {

using namespace std::chrono_literals;

constexpr QSize kWebcam{1280, 720};
/// Short, so that a test of a camera that never answers runs quickly.
constexpr CameraWatchLimits kQuickWatch{.firstFrame = 1s, .silence = 1s};
/// Far above `kQuickWatch`, and far below the half minute that a blocked pipeline takes to give up.
constexpr auto kWellWithinTheWatch = 10s;
/// How long a hung PipeWire is left hung before the test ends the hang itself.
constexpr auto kHang = 5s;

/// Whether `call` returned on the main thread while a hang lasted. A hang that lasts too long is
/// ended by `unhang`, which runs either way, so that the test itself never hangs.
bool returnsWhileHung(const std::function<void()>& call, const std::function<void()>& unhang) {
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    bool waited = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        waited = !returned.wait_for(lock, kHang, [&] { return done; });
        lock.unlock();
        unhang();
    });
    call();
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    returned.notify_all();
    watchdog.join();
    return !waited;
}

/// A camera service fed through PipeWire that misbehaves: it restarts, hangs, loses its camera, or
/// is asked to start and stop faster than it can.
class Outage : public RealCamera {
protected:
    void SetUp() override {
        previousWatch = setCameraWatchLimits(kQuickWatch);
        RealCamera::SetUp();
    }
    void TearDown() override { setCameraWatchLimits(previousWatch); }

    std::shared_ptr<KestovaCameraService> open(std::optional<CameraError>* error = nullptr) {
        auto service = KestovaCameraService::initWithConfig(
            portraitVideoConfig(kSessionPreset640x480, CameraPosition::Front), error);
        service->setDelegate(receiver);
        return service;
    }

    [[nodiscard]] bool showStamps() {
        return cameras->start(u"webcam"_s, kWebcam, 30, {VirtualCameras::kStamps});
    }

    CameraWatchLimits previousWatch;
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(Outage, FindsTheCameraAgainAfterPipeWireRestarts) {
    ASSERT_TRUE(showStamps());
    const auto running = open();
    running->startCamera();
    ASSERT_TRUE(receiver->arrivals.waitFor());

    ASSERT_TRUE(cameras->restartPipeWire());
    EXPECT_TRUE(receiver->losses.waitFor()) << "the running capture did not tell of its loss";
    ASSERT_TRUE(showStamps()) << "the camera is not listed after PipeWire came back";
    const std::size_t before = receiver->arrivals.count();
    const auto service = open();
    service->startCamera();
    EXPECT_TRUE(receiver->arrivals.waitFor(before + 5));
}

TEST_F(Outage, NeitherOpeningNorStartingWaitsForAFrozenPipeWire) {
    // Far below the second that a wait for the cameras' search would take.
    constexpr auto kNoWait = 50ms;
    struct Case {
        const char* name;
        QVariantMap config;
    };
    const Case cases[] = {
        {"a face's crop", portraitVideoConfig(kSessionPreset640x480, CameraPosition::Front)},
        {"a document's band",
         portraitVideoConfig(kSessionPreset1920x1080, CameraPosition::Back, PictureFill::WideBand)},
    };
    cameras->freezePipeWire();
    std::vector<std::shared_ptr<KestovaCameraService>> services;
    std::vector<Clock::duration> took;
    EXPECT_TRUE(returnsWhileHung(
        [&] {
            for (const Case& opened : cases) {
                const auto began = Clock::now();
                services.push_back(KestovaCameraService::initWithConfig(opened.config));
                services.back()->setDelegate(receiver);
                services.back()->startCamera();
                took.push_back(Clock::now() - began);
            }
        },
        [&] { cameras->thawPipeWire(); }))
        << "the main thread waited for PipeWire";
    for (std::size_t index = 0; index < took.size(); ++index) {
        EXPECT_LT(took[index], kNoWait) << "opening " << cases[index].name << " waited";
    }
    // Neither session has a camera: once PipeWire answers, or the watch gives up, each start says
    // so.
    EXPECT_TRUE(receiver->losses.waitFor(std::size(cases)));
}

TEST(OutageOfTheSocket, NeitherOpeningNorStartingWaitsForAPipeWireThatNeverAnswers) {
    if (const QString missing = VirtualCameras::whatIsMissing(); !missing.isEmpty()) {
        GTEST_SKIP() << qPrintable(missing);
    }
    const CameraWatchLimits previous = setCameraWatchLimits(kQuickWatch);
    const auto restore = qScopeGuard([&] { setCameraWatchLimits(previous); });
    SilentPipeWire pipeWire;
    ASSERT_TRUE(pipeWire.isListening());
    const auto receiver = std::make_shared<Receiver>();
    std::optional<CameraError> error;
    std::shared_ptr<KestovaCameraService> service;
    EXPECT_TRUE(returnsWhileHung(
        [&] {
            service = KestovaCameraService::initWithConfig(
                portraitVideoConfig(kSessionPreset640x480, CameraPosition::Front), &error);
            service->setDelegate(receiver);
            service->startCamera();
        },
        [&] { pipeWire.close(); }))
        << "the main thread waited for PipeWire";
    EXPECT_TRUE(error || receiver->losses.waitFor());
}

TEST_F(Outage, TellsSoonOfACameraGoneSinceSetUpAndStreamsOnceItIsBack) {
    ASSERT_TRUE(showStamps());
    const auto service = open();
    ASSERT_TRUE(cameras->stop(u"webcam"_s));

    service->startCamera();
    EXPECT_TRUE(waitUntil([&] { return receiver->losses.count() == 1; }, kWellWithinTheWatch));
    service->stopCamera();

    ASSERT_TRUE(showStamps());
    service->startCamera();
    EXPECT_TRUE(receiver->arrivals.waitFor(5));
    ASSERT_TRUE(cameras->stop(u"webcam"_s));
    EXPECT_TRUE(receiver->losses.waitFor(2));
}

TEST_F(Outage, SurvivesABurstOfStartsAndStopsThatWaitForNoFrame) {
    ASSERT_TRUE(showStamps());
    constexpr int kServices = 200;
    std::vector<std::shared_ptr<KestovaCameraService>> burst;
    for (int index = 0; index < kServices; ++index) {
        burst.push_back(open());
        burst.back()->startCamera();
        if (index % 2 == 1) {
            burst.back()->stopCamera();
        }
    }
    burst.clear();

    const std::size_t before = receiver->arrivals.count();
    const auto service = open();
    service->startCamera();
    EXPECT_TRUE(receiver->arrivals.waitFor(before + 5));
}

} // namespace
} // namespace kestova::test
