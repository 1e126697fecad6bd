#include "engine_service/face/face_service.h"

#include "platform/runtime/threads/main_thread.h"
#include "platform/storage/folders.h"
#include "support/fakes/fake_motion.h"
#include "support/files.h"
#include "support/scenes.h"
#include "support/wait.h"

#include <gmock/gmock.h>

namespace kestova {
namespace {

struct Listener : LynraServiceInstanceDelegate {
    struct Finish {
        bool success;
        std::vector<LynraFaceFrame> frames;
        QVariantMap extInfo;
    };

    void frameDidUpdate(LynraServiceInstance&, const LynraFaceState& state) override {
        EXPECT_TRUE(isMainThread());
        states.push_back(state);
        runOnMain(onUpdate);
    }

    void triggerEvent(LynraServiceInstance&, const QVariantMap& event) override {
        events.push_back(event);
    }

    void handleFinish(LynraServiceInstance&, bool success,
                      const std::vector<LynraFaceFrame>& frames,
                      const QVariantMap& extInfo) override {
        finishes.push_back({success, frames, extInfo});
    }

    Work onUpdate;
    std::vector<LynraFaceState> states;
    QList<QVariantMap> events;
    std::vector<Finish> finishes;
};

class FaceService : public testing::Test {
protected:
    void start(float attackScore, const QByteArray& moreSettings = {}) {
        service.reset();
        service =
            LynraServiceInstance::initWithModelPath(test::modelFileOf(test::tinyNets(attackScore)));
        ASSERT_TRUE(service);
        service->setDelegate(listener);
        service->setConfig(LynraFaceConfig(*parseJsonObject(
            R"({"upload": {"collection": ["Pano"]}, "algorithm": {)" + moreSettings +
            R"("stack_time": 0, "liveness_combination": ["PrismLiveness"]}})")));
    }

    /// Hands over frames with padded rows from another thread, as a camera does.
    void show(int frames, test::FaceScene scene = {}) {
        for (int frame = 0; frame < frames; ++frame) {
            scene.noiseSeed = ++seed;
            const QImage wide = test::pictureOf(scene).copy(0, 0, scene.width + 8, scene.height);
            const QImage padded(wide.constBits(), scene.width, scene.height, wide.bytesPerLine(),
                                wide.format());
            test::runInBackground([&, target = service.get()] { target->processImage(padded); });
        }
    }

    const std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::shared_ptr<LynraServiceInstance> service;
    std::uint32_t seed = 0;
};

TEST_F(FaceService, FinishesOnceWithAnUnshearedPictureAndAgainAfterAReset) {
    start(0.1F);
    show(12);
    ASSERT_EQ(listener->finishes.size(), 1);
    EXPECT_LT(listener->states.size(), 12) << "frames after the finish are dropped";
    EXPECT_EQ(listener->events.first()[LynraServiceEvent], QVariant(-13));

    const auto& [success, frames, extInfo] = listener->finishes[0];
    EXPECT_TRUE(success);
    EXPECT_EQ(extInfo["prismPass"], QVariant("1"));
    EXPECT_EQ(frames.at(0).attr.type, "Pano");
    const QImage& picture = frames.at(0).image;
    ASSERT_EQ(picture.size(), QSize(480, 640));
    EXPECT_GT(qGray(picture.pixel(160, 400)), qGray(picture.pixel(140, 400)) + 50);

    service->reset();
    show(12);
    EXPECT_EQ(listener->finishes.size(), 2);
}

TEST_F(FaceService, ASuspectedSpoofIsNoSuccess) {
    start(0.9F);
    show(12);
    EXPECT_FALSE(listener->finishes.at(0).success);
    EXPECT_EQ(listener->finishes.at(0).extInfo["prismPass"], QVariant("0"));
}

TEST_F(FaceService, FramesCarryTheMotionIntoTheSensorLog) {
    test::FakeMotion motion;
    motion.send({.userAcceleration = {0.5F, 0, 0}, .gravity = {0, 0, -1}});
    start(0.1F, R"("liveness_action_combination": [{"name": "Blink", "collection": ["sensor"]}],)");
    show(12);
    show(3, {.eyesClosed = true});
    show(12);

    EXPECT_THAT(listener->finishes.at(0).extInfo["Blink_sensor"].toString().toStdString(),
                testing::HasSubstr("4.900000,0.000000,0.000000,0.000000,0.000000,-9.800000"));
}

TEST_F(FaceService, MayBeDroppedInsideADelegateCall) {
    start(0.1F);
    const std::weak_ptr<LynraServiceInstance> weak = service;
    listener->onUpdate = [this] { service.reset(); };
    show(1);
    EXPECT_TRUE(test::waitUntil([&] { return weak.expired(); }));
}

TEST_F(FaceService, ABadModelGivesNoServiceAndDoesNotBlockTheNext) {
    EXPECT_FALSE(LynraServiceInstance::initWithModelPath(u"missing"_s));
    EXPECT_FALSE(
        LynraServiceInstance::initWithModelPath(test::writeFile(cachesFolder() + "/junk", "junk")));
    start(0.1F);
    show(1);
    EXPECT_EQ(listener->states.size(), 1);
}

} // namespace
} // namespace kestova
