// Painted frames through the flat interface, the face library and real nets.

#include "engine/kface/landmarks.h"
#include "engine/lynra.h"
#include "engine/records/image_util.h"
#include "support/engine/engine_clock.h"
#include "support/engine/net_builder.h"
#include "support/engine/recorders.h"
#include "support/engine/tiny_model.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>

namespace kestova::test {
namespace {

using enum LYFaceMessage;
using testing::ElementsAre;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// The same net, with a blob more in its count than it writes.
NetFiles withOneMoreBlob(NetFiles files) {
    // The count sits in a plain byte buffer, so memcpy moves it in and out; reading it through an
    // int32 pointer could break the alignment and aliasing rules.
    constexpr std::size_t kBlobCountOffset = 8;
    std::int32_t count = 0;
    std::memcpy(&count, &files.structure[kBlobCountOffset], sizeof count);
    ++count;
    std::memcpy(&files.structure[kBlobCountOffset], &count, sizeof count);
    return files;
}

// Drives one engine through the flat calls, with a clock moved by hand. The engine is given a
// pointer to seen, so the destructor releases the engine in its body, before the members are
// destroyed.
class FaceInterface : public testing::Test {
protected:
    ~FaceInterface() override { ly_release(engine); }

    // Gives a fresh engine and an empty record, so a test can start again inside a loop. The
    // configuration follows even after a failed load, because tests also show frames to an engine
    // without a model. Tests fill in config first, as it is handed over here.
    bool start(const Bytes& modelFile) {
        ly_release(engine);
        seen = {};
        const bool loaded = ly_init(modelFile, &engine);
        ly_config(engine, &FaceRecorder::kCallbacks, &seen, config);
        return loaded;
    }

    bool start(const ModelNets& nets = tinyNets()) { return start(writeModelFile(nets)); }

    // Reads the newest state straight after the call, so the callback must have run by the time
    // ly_process_image returns. At least one state must exist, since back() on an empty list is
    // undefined.
    LYFaceMessage show(const LYFrame& frame) {
        clock.advance(200);
        ly_process_image(engine, frame);
        return seen.states.back().message;
    }

    // Paints each frame with a new noise seed, so that a still scene does not give identical
    // frames. The seed belongs to the fixture and runs on across calls and restarts.
    LYFaceMessage show(FaceScene scene, int frames, int rotation = 0) {
        for (int i = 0; i < frames; ++i) {
            scene.noiseSeed = ++seed;
            show(storedWithRotation(paint(scene), rotation));
        }
        return seen.states.back().message;
    }

    ManualEngineClock clock;
    LYConfig config;
    LYFaceHandle engine = nullptr;
    FaceRecorder seen;
    std::uint32_t seed = 0;
};

TEST_F(FaceInterface, AStillFaceFinishesOnceAndAgainAfterAReset) {
    config.collection = "Pano#Nano";
    config.liveness_combination = "PrismLiveness";
    ASSERT_TRUE(start());
    EXPECT_EQ(show({}, 1), LowQuality) << "a new face is not yet known to be still";
    show({}, 13);

    ASSERT_EQ(seen.finishes.size(), 1);
    const FaceRecorder::Finish finish = seen.finishes[0];
    EXPECT_EQ(finish.result, LYResultCode::Success);
    EXPECT_EQ(finish.info,
              (LYFinishInfo{{"frameType", ""}, {"prism", "0.125"}, {"quality", "50"}}));
    ASSERT_THAT(finish.labels(), ElementsAre("Pano", "Nano"));
    EXPECT_EQ(finish.frames[0].frame.dataLen, 480 * 640 * 4);
    const LYFrame& nano = finish.frames[1].frame;
    ASSERT_EQ(nano.dataLen, 96 * 112 * 4);
    // Row 70, column 48 of a face 96 pixels wide, at four bytes a pixel.
    const std::uint8_t* nose = nano.data + (70 * 96 + 48) * 4;
    EXPECT_THAT(std::vector<float>(nose, nose + 4),
                testing::Pointwise(testing::FloatNear(2), {200, 190, 220, 255}));
    // A finished capture refuses further frames until ly_reset, after which 13 more are enough for
    // the second finish.
    EXPECT_FALSE(ly_process_image(engine, paint(FaceScene{})));

    ly_reset(engine);
    show({}, 13);
    EXPECT_EQ(seen.finishes.size(), 2);
}

TEST_F(FaceInterface, MeasuresTheSameFaceAtEveryRotation) {
    for (const int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        // A new engine for each rotation keeps the history of the last one out of the
        // measurements. The expected values do not change with the rotation, because the
        // attributes describe the upright frame, as shares of its width and height: a centre at
        // 210 of 480 is 0.4375.
        ASSERT_TRUE(start());
        show({.centreX = 210, .centreY = 260}, 6, rotation);

        const LYFaceAttr attr = seen.attributes.back();
        ASSERT_TRUE(attr.has_face);
        EXPECT_NEAR((attr.left + attr.right) / 2 * 480, 210, 12);
        EXPECT_NEAR((attr.top + attr.bottom) / 2 * 640, 260, 25);
        EXPECT_NEAR(attr.pitch, -0.087, 0.005);
        EXPECT_NEAR(attr.yaw, 0.021, 0.005);
        EXPECT_NEAR(attr.leftEyeOpenScoreAux, 0.236, 0.03);
        EXPECT_EQ(attr.integrity, 1);
        EXPECT_GT(attr.colorWarm, attr.colorCold);
        EXPECT_EQ(attr.quality, 50);
    }
}

TEST_F(FaceInterface, FollowsAMovingFaceAndLosesOneThatLeaves) {
    ASSERT_TRUE(start());
    // Nine frames move the face by 10 pixels each. The quality is 0 while it moves, though a face
    // at rest scores 50 in the test above.
    for (int x = 200; x <= 280; x += 10) {
        show({.centreX = x}, 1);
    }
    const LYFaceAttr attr = seen.attributes.back();
    EXPECT_NEAR((attr.left + attr.right) / 2 * 480, 280, 15);
    EXPECT_GT(attr.stability, 0.01);
    EXPECT_LT(attr.stability, 0.1) << "tracked, not found anew";
    EXPECT_EQ(attr.quality, 0);

    // A side of 0 paints no face, and a single such frame is enough to lose the tracked one.
    EXPECT_EQ(show({.side = 0}, 1), NoFace);
    EXPECT_EQ(show({.side = 128}, 3), TooFar);
}

TEST_F(FaceInterface, OnlyClosingTheEyesCompletesABlink) {
    config.liveness_action_combination = {{.name = "Blink"}};
    ASSERT_TRUE(start());
    // Twenty frames with open eyes do not complete the action, but they give the blink detector
    // its history, so one closed frame is then enough to finish.
    EXPECT_EQ(show({}, 20), Blink);
    EXPECT_TRUE(seen.finishes.empty());

    show({.eyesClosed = true}, 1);
    EXPECT_EQ(seen.finishes.size(), 1);
}

TEST_F(FaceInterface, TakesTwoPlaneFrames) {
    config.collection = "Nano";
    ASSERT_TRUE(start());
    for (std::uint32_t noiseSeed = 0; noiseSeed < 13; ++noiseSeed) {
        LYFrame bgr = LYFrame::allocate(480, 640, LYFrameFormat::BGR, LYFrameType::Camera);
        LYFrame planes = LYFrame::allocate(480, 640, LYFrameFormat::NV21, LYFrameType::Camera);
        // The painted frame has four channels, so it reaches the two-plane format by way of BGR.
        ASSERT_TRUE(LYImageUtil::convert(LYImageConvertionType::BgraToBgr,
                                         paint(FaceScene{.noiseSeed = noiseSeed}), bgr));
        ASSERT_TRUE(LYImageUtil::convert(LYImageConvertionType::RgbToTwoPlane, bgr, planes));
        show(planes);
    }
    ASSERT_EQ(seen.finishes.size(), 1);
    // at() throws if there is no second frame. That frame comes back in the format of the camera
    // frames and not in the one they were painted in.
    EXPECT_EQ(seen.finishes[0].frames.at(1).frame.format, LYFrameFormat::NV21);
}

TEST_F(FaceInterface, TwoFacesCountAsNoneOnceTheConfidenceThresholdIsSet) {
    const auto faceAt = [](int x, int side) {
        return paint(
            FaceScene{.width = 320, .height = 160, .centreX = x, .centreY = 80, .side = side});
    };
    // The detector offers only its best candidate, so the newcomer must be the clearer face.
    const LYFrame first = faceAt(80, 50);
    LYFrame both = faceAt(240, 62);
    // Keeps the brighter byte of the two frames, in place, which puts both faces into one picture;
    // the frames must be of equal size. std::ranges::max is an object and can be passed as it is,
    // unlike the overloaded std::max.
    std::transform(first.data, first.data + first.dataLen, both.data, both.data, std::ranges::max);
    config.stack_time = 100;
    for (const float threshold : {-1.0F, 0.5F}) {
        config.face_confidence_threshold = threshold;
        ASSERT_TRUE(start());
        show(first);
        // One state is recorded per frame, so states[n] belongs to frame n. The newcomer is in the
        // picture from frame 1 on but makes no difference before frame 30, and with a threshold of
        // -1 not even then.
        for (int frame = 1; frame <= 30; ++frame) {
            show(both);
        }
        EXPECT_TRUE(seen.states[29].has_face);
        EXPECT_EQ(seen.states[30].has_face, threshold < 0);
    }
}

TEST_F(FaceInterface, TooManyOccludedLandmarksWithdrawTheBlink) {
    const kface::Points neutral = neutralLandmarks();
    Floats offsets;
    Floats visibility;
    for (std::size_t i = 0; i < neutral.size(); ++i) {
        // Works backwards from how the net's output is read: a landmark is (standard + offset / 2)
        // * 112, so these offsets land on the neutral face. In each visibility pair the first
        // value marks an occluded point, here for 11 landmarks.
        offsets.push_back(2 * (neutral[i].x / 112 - kface::STD_LANDMARK_NORM[i].x));
        offsets.push_back(2 * (neutral[i].y / 112 - kface::STD_LANDMARK_NORM[i].y));
        visibility.push_back(i < 11 ? 1 : 0);
        visibility.push_back(0.5F);
    }
    ModelNets nets = tinyNets();
    nets.landmarks = constantNet(1, {{128, offsets}, {135, visibility}, {150, {0, 1}}});
    // Eleven occluded points are above a limit of 10 but not above one of 11, so the same closed
    // eyes count as a blink only in the second round. The landmark net gives the same points for
    // each picture, which leaves the closing to the eye net.
    for (const float limit : {10.0F, 11.0F}) {
        config.pts_occ_num_threshold = limit;
        ASSERT_TRUE(start(nets));
        show({}, 1);
        show({.side = 480}, 2);
        show({.side = 480, .eyesClosed = true}, 1);
        EXPECT_EQ(seen.attributes.back().pts_occ_num, 11);
        EXPECT_EQ(seen.attributes.back().occluded, limit == 10);
        EXPECT_EQ(seen.attributes.back().eye_blink, limit == 11);
    }
}

TEST_F(FaceInterface, AnAttackOrAnAntiSpoofNetThatFailsFailsTheCapture) {
    config.liveness_combination = "PrismLiveness";
    // A usable score such as 0.75 is reported as it is. An infinite or negative one, or an output
    // of one or three values in place of two, is reported as 1, so that a net that fails ends the
    // capture as an attack does and not as a pass.
    const std::pair<NetFiles, const char*> cases[] = {
        {attackNet(0.75F), "0.75"},
        {attackNet(-kInfinity), "1"},
        {attackNet(-0.25F), "1"},
        {constantNet(3, {{20, {0}}}), "1"},
        {constantNet(3, {{20, {0, 0.25F, 0.75F}}}), "1"},
        // Its weights cover one plane of the three it is fed.
        {constantNet(1, {{20, {0, 0}}}), "1"},
        // Its highest blob, which it names the output, is one that no layer writes.
        {withOneMoreBlob(attackNet(0.125F)), "1"},
    };
    for (const auto& example : cases) {
        const auto& [net, score] = example;
        SCOPED_TRACE(&example - cases);
        ModelNets nets = tinyNets();
        nets.antiSpoof = net;
        ASSERT_TRUE(start(nets));
        show({}, 13);
        ASSERT_EQ(seen.finishes.size(), 1);
        EXPECT_EQ(seen.finishes[0].result, LYResultCode::SpoofSuspected);
        EXPECT_EQ(seen.finishes[0].info.at("prism"), score);
    }
}

TEST_F(FaceInterface, ANetThatGivesNonsensePassesNoFrame) {
    const Floats zeros(212);
    // Each case replaces a single net, so the message can be traced to it. Three refinement values
    // stand where four belong, and ten landmark values where 212 do. 1e38 and 3e38 are finite but
    // pass the float limit of about 3.4e38 once scaled: 1e38 * 4 is enough. A bad quality score
    // keeps the face and only marks it as low in quality.
    const std::tuple<NetFiles ModelNets::*, NetFiles, LYFaceMessage> cases[] = {
        {&ModelNets::proposal, constantNet(3, {{11, {0, 0, 0, 0}}, {12, {0, 1}}}), NoFace},
        {&ModelNets::refinement, constantNet(3, {{14, {0, 0, 0}}, {15, {0, 1}}}), NoFace},
        {&ModelNets::refinement, constantNet(3, {{14, {-1e38F, 1e38F, 1e38F, 0}}, {15, {0, 1}}}),
         NoFace},
        {&ModelNets::landmarks, constantNet(1, {{128, zeros}, {135, zeros}, {150, {0, kInfinity}}}),
         NoFace},
        {&ModelNets::landmarks,
         constantNet(1, {{128, Floats(212, 3e38F)}, {135, zeros}, {150, {0, 1}}}), NoFace},
        {&ModelNets::landmarks, constantNet(1, {{128, Floats(10)}, {135, zeros}, {150, {0, 1}}}),
         NoFace},
        {&ModelNets::quality, constantNet(3, {{10, {-kInfinity}}}), LowQuality},
        {&ModelNets::quality, constantNet(3, {{10, {-5}}}), LowQuality},
        {&ModelNets::eye, constantNet(3, {{26, {kInfinity}}, {31, {1, 0}}}), NoFace},
        {&ModelNets::eye, constantNet(3, {{26, {1}}, {31, {0, 1}}}), NoFace},
    };
    for (const auto& example : cases) {
        const auto& [slot, net, message] = example;
        ModelNets nets = tinyNets();
        nets.*slot = net;
        ASSERT_TRUE(start(nets));
        EXPECT_EQ(show({}, 6), message) << "case " << &example - cases;
    }
}

TEST_F(FaceInterface, ABrokenModelFailsTheStartAndFindsNoFace) {
    ModelNets shortClassifier = tinyNets();
    shortClassifier.classifier.resize(52);
    Bytes cutFaceModel = writeFaceModel(tinyNets());
    cutFaceModel.pop_back();

    // The inputs run from no bytes at all to a model that lacks just its last one, so lengths have
    // to be checked to the very end. Bytes(100, 7) is a hundred sevens; braces would make it two
    // bytes.
    for (const Bytes& file :
         {Bytes{}, Bytes(100, 7), writeContainer({}), writeModelFile(shortClassifier),
          writeContainer({{"kface.model", Bytes(11)}}),
          writeContainer({{"kface.model", cutFaceModel}})}) {
        EXPECT_FALSE(start(file));
        // A failed load still leaves a handle that takes frames and reports that they have no
        // face.
        EXPECT_EQ(show({}, 2), NoFace);
    }
}

TEST_F(FaceInterface, ABadFrameHasNoFaceEvenRightAfterAGoodOne) {
    // A blink that is still awaited keeps the capture open: the eyes stay open throughout, and a
    // finished capture would refuse the remaining frames.
    config.liveness_action_combination = {{.name = "Blink"}};
    ASSERT_TRUE(start());
    const auto changed = [](auto change) {
        LYFrame frame = paint(FaceScene{});
        change(frame);
        return frame;
    };
    // Each changed frame breaks one property. The lowest int has no positive counterpart, so
    // negating it would overflow, and one row more than the buffer holds would lead a reader past
    // its end.
    const LYFrame frames[] = {
        {},
        changed([](LYFrame& frame) { frame.rotation = 45; }),
        changed([](LYFrame& frame) { frame.rotation = std::numeric_limits<int>::min(); }),
        changed([](LYFrame& frame) { frame.format = LYFrameFormat{7}; }),
        changed([](LYFrame& frame) { frame.height += 1; }),
        changed([](LYFrame& frame) { frame.width = -480; }),
        paint(FaceScene{.width = 1, .height = 1}),
        paint(FaceScene{.width = 2, .height = 16000}),
    };
    for (const LYFrame& frame : frames) {
        // Two good frames first put a face in place, so an engine that merely repeated its last
        // result for a bad frame would fail here.
        show({}, 2);
        ASSERT_TRUE(seen.states.back().has_face);
        show(frame);
        EXPECT_FALSE(seen.states.back().has_face) << "frame " << &frame - frames;
    }
}

TEST_F(FaceInterface, AFrameMayBeLargerThanTheFirst) {
    ASSERT_TRUE(start());
    // Buffers kept at the size of this first frame would be far too small for the next, whose odd
    // sides also leave no room for code that counts on even ones.
    show({.width = 48, .height = 64}, 1);
    show({.width = 961, .height = 1281, .centreX = 480, .centreY = 640, .side = 360}, 1);
    EXPECT_TRUE(seen.states.back().has_face);
}

TEST_F(FaceInterface, IgnoresFramesBeforeTheConfigurationAndNullHandles) {
    // There has been no ly_config, so the frame is refused. The calls with a null handle must do
    // nothing; start relies on that for its first ly_release, when engine is still null.
    ASSERT_TRUE(ly_init(writeModelFile(tinyNets()), &engine));
    EXPECT_FALSE(ly_process_image(engine, paint(FaceScene{})));
    EXPECT_FALSE(ly_process_image(nullptr, paint(FaceScene{})));
    ly_reset(nullptr);
    ly_release(nullptr);
}

} // namespace
} // namespace kestova::test
