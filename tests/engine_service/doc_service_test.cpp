#include "engine_service/document/doc_service.h"

#include "core/settings/mutable_setting.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/threads/main_thread.h"
#include "support/engine/engine_clock.h"
#include "support/fakes/skipping_clock.h"
#include "support/opened_blob.h"
#include "support/scenes.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace kestova {
namespace {

struct Listener : LynraDocDelegate {
    void onUpdate(const LynraDocAttr&, const LynraDocState& state) override {
        states(state);
        onCaller(std::this_thread::get_id() == caller);
        runOnMain(duringFrame);
    }

    void onFinish(qint64, const LynraDocFrame& frame) override {
        finishes(frame);
        onCaller(std::this_thread::get_id() == caller);
    }

    Work duringFrame;
    /// The thread inside `processImage`.
    std::atomic<std::thread::id> caller;
    test::Recorder<bool> onCaller;
    test::Recorder<LynraDocState> states;
    test::Recorder<LynraDocFrame> finishes;
};

class DocService : public testing::Test {
protected:
    ~DocService() override {
        service.reset();
        EXPECT_TRUE(test::waitUntil([] { return waitForGlobalQueue(0ms); }));
    }

    std::shared_ptr<LynraDocService> start(const QString& model = test::modelFileOf()) {
        std::optional<std::shared_ptr<LynraDocService>> made;
        LynraDocService::initWithScanDoc(model, [&](auto started) { made = started; });
        EXPECT_TRUE(test::waitUntil([&] { return made.has_value(); }));
        if (*made) {
            (*made)->setDelegate(listener);
        }
        clock.emplace(); // Frames count the time, however long they take.
        return *made;
    }

    void configure(int page) {
        const QVariantMap parameters = *parseJsonObject(R"({
            "subType": "docimage", "corners": [0, 0, 1, 0, 1, 1, 0, 1], "stackTime": 500,
            "checkFace": -1, "blurMin": 0.6, "distanceMin": 0.15, "distanceMax": 0.4,
            "pitchMin": -0.2, "pitchMax": 0.2, "yawMin": -0.2, "yawMax": 0.2})");
        service->reset();
        service->setUploadConfig({.pubKey = KestovaMutableSetting::getInstance().pubkey()},
                                 LynraDocAlgConfig{"card", page, 2, 0, parameters});
    }

    void show(int frames) {
        const QImage card = test::pictureOf(test::CardScene());
        for (int frame = 0; frame < frames; ++frame) {
            test::runInBackground([&, target = service.get()] {
                listener->caller = std::this_thread::get_id();
                target->processImage(card);
                clock->advance(200);
            });
        }
    }

    std::optional<test::ManualEngineClock> clock;
    const std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::shared_ptr<LynraDocService> service;
};

TEST_F(DocService, TwoCapturesOfANarrowCameraGiveTwoElements) {
    service = start();
    show(1);
    EXPECT_EQ(listener->states.count(), 0) << "frames are ignored until it is configured";
    for (const int page : {1, 2}) {
        configure(page);
        show(12);
        EXPECT_EQ(listener->finishes.count(), page);
        EXPECT_EQ(service->state(), LynraDocService::State::Finished);
    }
    EXPECT_THAT(listener->onCaller.values(), testing::Each(true));

    gateway::Blob blob;
    service->generateDocBlobWithCompletionBlock(
        [&](const auto& bytes, const auto& key, bool) { blob = test::opened(bytes, key); });
    ASSERT_EQ(blob.elements.size(), 2);
    EXPECT_EQ(blob.elements[1].docInfo.pageNo, 2);
    EXPECT_EQ(blob.elements[1].docInfo.region.at(2), gateway::Point({480, 640}));
    const QImage picture = test::pictureIn(blob.elements[1]);
    ASSERT_EQ(picture.size(), QSize(480, 640));
    EXPECT_GT(qGray(picture.pixel(240, 320)), qGray(picture.pixel(240, 100)) + 50);
}

TEST_F(DocService, TheStackTimeFollowsThePlatformClock) {
    test::SkippingClock platformClock;
    LynraDocService::initWithScanDoc(test::modelFileOf(), [&](auto started) { service = started; });
    ASSERT_TRUE(test::waitUntil([&] { return service != nullptr; }));
    service->setUploadConfig(
        {},
        LynraDocAlgConfig{"card", 1, 2, 0, {{"subType", "flashimage"}, {"stackTime", 3'600'000}}});
    const auto stateAfterAFrame = [&] {
        test::runInBackground([&] { service->processImage(test::pictureOf(test::CardScene())); });
        return service->state();
    };

    EXPECT_EQ(stateAfterAFrame(), LynraDocService::State::Scanning);
    platformClock.skip(61min);
    EXPECT_EQ(stateAfterAFrame(), LynraDocService::State::Finished);
}

TEST_F(DocService, AFrameOvertakenByANewConfigurationCapturesNothing) {
    service = start();
    configure(1);
    show(12);
    const std::size_t framesToFinish = listener->states.count();

    service = start();
    configure(1);
    listener->duringFrame = [&] {
        if (listener->states.count() == 2 * framesToFinish) {
            configure(2);
        }
    };
    show(24);
    ASSERT_EQ(service->docFrames().size(), 1);
    EXPECT_EQ(listener->finishes.last().attr.page, 2);
}

TEST_F(DocService, AReleaseInMidFrameSparesTheFrameAndTheNextEngine) {
    service = start();
    configure(1);
    listener->duringFrame = [this] { std::exchange(service, nullptr)->releaseLynra(); };
    show(1);
    listener->duringFrame = {};

    auto forgotten = start();
    service = start();
    forgotten.reset();
    configure(1);
    show(12);
    EXPECT_EQ(listener->finishes.count(), 1);
}

TEST_F(DocService, AMissingModelGivesNoService) {
    EXPECT_FALSE(start("missing"));
}

} // namespace
} // namespace kestova
