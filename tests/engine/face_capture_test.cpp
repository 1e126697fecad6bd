/*
 * Drives the face engine with scripted measurements and a hand-moved clock. The tests check four
 * things: the message for each frame, the moment a run ends, the frames it delivers and the log it
 * sends. Delivered frames are named by their number, counted from 1 in the order shown. A run
 * gathers its best frame until the stack time is over, and it ends only when everything asked for
 * has been seen, such as a blink or a closed eye.
 */
#include "engine/face/process_reporter.h"
#include "support/engine/scripted_face_engine.h"

#include <gmock/gmock.h>

#include <limits>

namespace kestova::test {
namespace {

using enum LYFaceMessage;
using testing::ElementsAre;
using A = LYFaceAttr;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class FaceCapture : public ScriptedFaceEngine {};

TEST_F(FaceCapture, TheFirstFailingTestGivesTheMessage) {
    start();
    // This face fails nearly every test at once. The lines below mend one value at a time, so each
    // message shows which test comes next.
    FaceMeasurement face{{.has_face = true,
                          .quality = 20,
                          .yaw = -0.3F,
                          .pitch = 0.3F,
                          .integrity = 0.8F,
                          .eye_open = true,
                          .occluded = true,
                          .eye_light = 0.3F},
                         0.1F};
    EXPECT_EQ(show({}), NoFace);
    // The yaw is set to zero in a copy only. Beyond the yaw limit a small face is not told to come
    // closer, so TooFar would not appear with -0.3.
    EXPECT_EQ(show(with(&A::yaw, 0.0F, face)), TooFar);
    face.iod = 0.5F;
    EXPECT_EQ(show(face), TooNear);
    face.iod = 0.3F;
    EXPECT_EQ(show(face), NotInside);
    // The assignment keeps the mended value for the lines that follow. The values 0.9, 0.2 and
    // -0.2 are accepted.
    EXPECT_EQ(show(face = with(&A::integrity, 0.9F, face)), BadPitch);
    EXPECT_EQ(show(face = with(&A::pitch, 0.2F, face)), BadYaw);
    EXPECT_EQ(show(face = with(&A::yaw, -0.2F, face)), TooDark);
    EXPECT_EQ(show(face = with(&A::eye_light, 0.6F, face)), LowQuality);
    EXPECT_EQ(show(face = with(&A::quality, 21, face)), NoFace);
    // The face is still occluded here, so this message shows that closed eyes are reported before
    // the occlusion.
    EXPECT_EQ(show(with(&A::eye_open, false, face)), EyesClosed);
    EXPECT_EQ(show(face = with(&A::occluded, false, face)), Passed);
}

// Without a brightness from the server, the light is read in the whites and glints of the eyes,
// which are as bright on every skin, and in the face's brightest spot: well lit, a face's eyes
// reach 0.45 or its brightest spot 0.57; with two stops less light neither does.
TEST_F(FaceCapture, WithoutABrightnessFromTheServerTheLightIsReadInTheEyesAndHighlights) {
    const struct {
        std::optional<float> poseLight;
        float face;
        float eyes;
        float skin;
        bool eyesOpen;
        LYFaceMessage message;
    } cases[] = {
        {std::nullopt, 0.23F, 0.48F, 0.46F, true, Passed}, // dark skin, well lit
        {std::nullopt, 0.36F, 0.4F, 0.62F, true, Passed}, // fair skin, lamp-lit, before a grey wall
        {std::nullopt, 0.5F, 0.1F, 0.7F, true, Passed},   // dark glasses
        {std::nullopt, 0.12F, 0.5F, 0.3F, true, Passed},  // dark skin in a dim corner of a lit room
        {std::nullopt, 0.36F, 0.44F, 0.53F, true, TooDark}, // fair skin, two stops less light
        {std::nullopt, 0.3F, 0.3F, 0.35F, true, TooDark},   // in shadow before a bright window
        {std::nullopt, 0.23F, 0.2F, 0.3F, false, EyesClosed},
        {0.3F, 0.23F, 0.75F, 0.9F, true, TooDark},
        {0.3F, 0.36F, 0.2F, 0.2F, true, Passed},
        {0.0F, 0.01F, 0.0F, 0.0F, true, Passed},
    };
    for (const auto& [poseLight, face, eyes, skin, eyesOpen, message] : cases) {
        // With a value from the server only the face's brightness counts: 0.23 against 0.3 is too
        // dark in spite of eyes at 0.75, and 0.36 passes with eyes at 0.2. Without it one bright
        // reading is enough, while 0.44 and 0.53 both miss their limits of 0.45 and 0.57.
        config.pose_light = poseLight;
        start();
        const FaceMeasurement measured =
            with(&A::eye_open, eyesOpen,
                 with(&A::eye_light, eyes, with(&A::skin_light, skin, with(&A::brightness, face))));
        EXPECT_EQ(show(measured), message) << face << " with eyes at " << eyes << ", skin " << skin;
    }
}

// The eyes of a face turned by 42 degrees, read as 0.33 pi, are 0.74 times as far apart as facing
// the camera; the range of the eye distance is [0.18, 0.45]. Beyond the yaw limit of 0.2 pi a face
// whose brows and chin lie 0.65 of the frame's width apart is as near as one whose eyes lie 0.3
// apart, and no face is sent closer: a profile whose frontal face, 0.4 high, is near enough stands
// 0.32 high, and one whose landmarks lie on the ear looks smaller still.
TEST_F(FaceCapture, ATurnedFaceIsJudgedOnTheDistanceItWouldShowFacingTheCamera) {
    start();
    // At a yaw of 0.33 an eye distance of 0.15 counts as 0.15 / 0.74, about 0.2, which is in
    // range, and 0.36 counts as about 0.49, which is too near. A height of 1 stands for 0.3 /
    // 0.65, about 0.46, and is too near as well. For a face looking straight ahead the height has
    // no effect, so 0.17 stays too far.
    const struct {
        float iod;
        float yaw;
        float height;
        LYFaceMessage message;
    } cases[] = {
        {0.17F, 0, 0.65F, TooFar},    {0.45F, 0, 0.2F, Passed},       {0.17F, 0.15F, 0.65F, Passed},
        {0.1F, 0.15F, 0.3F, TooFar},  {0.15F, 0.33F, 0, BadYaw},      {0.15F, -0.33F, 0, BadYaw},
        {0.12F, 0.33F, 0.3F, BadYaw}, {0.36F, -0.33F, 0.3F, TooNear}, {0.08F, 0.9F, 0.3F, BadYaw},
        {0.2F, 0.9F, 0, BadYaw},      {0.08F, 0.4F, 0.65F, BadYaw},   {0.05F, -0.5F, 0.65F, BadYaw},
        {0.08F, 0.4F, 1, TooNear},    {0.08F, 0.45F, 0.32F, BadYaw},  {0.03F, -0.6F, 0.15F, BadYaw},
    };
    for (const auto& [iod, yaw, height, message] : cases) {
        // Without the reset a face that passes would open a run, and the next one could get
        // HoldStill instead of its own message.
        engine->reset();
        EXPECT_EQ(show({with(&A::face_height, height, with(&A::yaw, yaw)).attr, iod}), message)
            << iod << " at " << yaw << ", " << height << " high";
    }
}

TEST_F(FaceCapture, CollectsUntilTheStackTimeHasPassedAndDeliversTheBestFrame) {
    start();
    EXPECT_EQ(show(goodFace()), Passed);
    EXPECT_EQ(show(with(&A::quality, 87.654321F)), HoldStill);
    // Neither this turned face nor the dark frame after it may become the best frame, although
    // both have the higher quality of 99.
    EXPECT_EQ(show(with(&A::quality, 99, with(&A::yaw, 0.5F))), HoldStill);
    show(with(&A::quality, 99), LYFrameType::Dark);
    clock.advance(2000);
    // The quality equals that of frame 2 and does not replace it: on a tie the earlier frame
    // stays. After 2000 ms the run is still open, and one millisecond more ends it.
    EXPECT_EQ(show(with(&A::quality, 87.654321F)), HoldStill);
    clock.advance(1);
    EXPECT_EQ(show(goodFace()), Passed);

    ASSERT_EQ(seen.finishes.size(), 1);
    EXPECT_THAT(deliveredFrames(), ElementsAre(2));
    EXPECT_EQ(seen.finishes[0].info, (LYFinishInfo{{"frameType", ""}, {"quality", "87.6543"}}));
    EXPECT_EQ(meter->scoresGiven, 0);
    // A finished run refuses frames and reports no further state, so the count stays at one for
    // each of the six frames shown.
    EXPECT_FALSE(engine->process_image({}));
    EXPECT_EQ(seen.states.size(), 6);
}

TEST_F(FaceCapture, NeverFinishesWithoutABestFrame) {
    start();
    show(goodFace());
    show({});
    // A face of quality 0 cannot be used. It does not interrupt the count of frames without a face
    // either: frames 2, 4 and 5 make the three.
    show(with(&A::quality, 0));
    show({});
    letStackTimePass();
    EXPECT_EQ(show({}), Passed) << "the third frame without a face drops the best frame";
    EXPECT_EQ(show(goodFace(), LYFrameType::Dark), Passed);
    EXPECT_EQ(show(at(kNaN)), Passed);
    EXPECT_TRUE(seen.finishes.empty());

    // The time has long passed, so the first usable frame ends the run at once and is itself the
    // result.
    show(goodFace());
    EXPECT_THAT(deliveredFrames(), ElementsAre(8));
}

TEST_F(FaceCapture, HidingTheFaceAtTheDeadlineDoesNotSkipTheAntiSpoofCheck) {
    config.liveness_combination = "NoLiveness#PrismLiveness";
    start();
    meter->score = 0.9F;
    show(goodFace());
    letStackTimePass();
    // A best frame exists and the time is over, yet a frame without a face does not end the run.
    // The score is taken when the next good face does so, which is why it is given only once.
    show({});
    EXPECT_TRUE(seen.finishes.empty());

    show(goodFace());
    ASSERT_EQ(seen.finishes.size(), 1);
    EXPECT_EQ(seen.finishes[0].result, LYResultCode::SpoofSuspected);
    EXPECT_EQ(meter->scoresGiven, 1);
}

TEST_F(FaceCapture, OnlyAScoreThatIsAtMostTheThresholdPasses) {
    config.liveness_combination = "PrismLiveness";
    // A negative stack time is over from the start, so the first good frame ends the run.
    config.stack_time = -1;
    for (const auto& [score, threshold, passes] : {std::tuple{0.5F, 0.5F, true},
                                                   {0.51F, 0.5F, false},
                                                   {kNaN, 0.5F, false},
                                                   {0.0F, kNaN, false}}) {
        config.prism_liveness_threshold = threshold;
        start();
        meter->score = score;
        show(goodFace());
        EXPECT_EQ(seen.finishes.at(0).result == LYResultCode::Success, passes)
            << score << " against " << threshold;
    }
}

TEST_F(FaceCapture, BlinkLivenessWaitsForABlinkAndThenForTheTime) {
    config.liveness_combination = "kfaceBlinkLiveness";
    start();
    EXPECT_EQ(show(goodFace()), Blink);
    letStackTimePass();
    EXPECT_EQ(show(goodFace()), Blink);
    EXPECT_EQ(show(with(&A::eye_blink, true)), Passed);
    EXPECT_EQ(seen.finishes.size(), 1);

    engine->reset();
    EXPECT_EQ(show(goodFace()), Blink);
    // The blink has been seen but the time is not over, so the message changes to HoldStill. Both
    // conditions must hold, in either order.
    EXPECT_EQ(show(with(&A::eye_blink, true)), HoldStill);
    // Three frames without a face drop the best frame. What has been seen of the blink is kept
    // apart from it.
    for (int lost = 0; lost < 3; ++lost) {
        show({});
    }
    letStackTimePass();
    EXPECT_EQ(show(goodFace()), Passed) << "the blink still counts";
    EXPECT_EQ(seen.finishes.size(), 2);
}

// A closed-eye face, described by how far each eye is open: a smaller ratio means more closed.
FaceMeasurement eyes(float left, float right, float quality) {
    return with(&A::left_eye_blink_ratio, left,
                with(&A::right_eye_blink_ratio, right,
                     with(&A::quality, quality, with(&A::eye_open, false))));
}

TEST_F(FaceCapture, DeliversTheExtraFramesAndListsThoseThatItDoesNotKnow) {
    config.data_collection = {"depth", "far", "eye_close", "near", "infrared"};
    start();
    show(at(0.1F));
    show({});
    show(at(0.3F));
    show(at(0.2F));
    // An eye distance of 0.6 is too near for a best frame and still serves as the near frame. The
    // far frame has to lie in the accepted range, so 0.19 is taken and 0.1 is not; the dark frame
    // with 0.15 does not count.
    show(at(0.6F));
    show(at(0.15F), LYFrameType::Dark);
    letStackTimePass();
    show(at(0.19F));
    EXPECT_TRUE(seen.finishes.empty()) << "no closed eye yet";
    // A quality of 0 rules this frame out as the best one, but it supplies the closed eye and so
    // ends the run.
    show(eyes(0.1F, 0.9F, 0));

    ASSERT_EQ(seen.finishes.size(), 1);
    EXPECT_THAT(seen.finishes[0].labels(), ElementsAre("Pano", "eye_close", "far", "near"));
    EXPECT_THAT(deliveredFrames(), ElementsAre(3, 8, 7, 5));
    EXPECT_EQ(seen.finishes[0].info.at("frameType"), "depth;infrared");
}

TEST_F(FaceCapture, TheEyeCloseFramePrefersBothEyesClosedAndThenQuality) {
    config.data_collection = {"eye_close"};
    const FaceMeasurement lidsMeet =
        with(&A::leftEyeOpenScoreAux, 0, with(&A::rightEyeOpenScoreAux, 0, eyes(0.1F, 0.9F, 5)));
    // In the first case 0.5 beats 0.7 and 0.9 in spite of its low quality. In the second, 0.19
    // twice counts as both closed but 0.2 does not. Once both are closed the ratio no longer
    // matters and quality decides, with the earlier frame kept on a tie. In the last case two aux
    // scores of 0 count as closed whatever the ratios, and the occluded face is passed over.
    const std::pair<std::vector<FaceMeasurement>, int> cases[] = {
        {{eyes(0.1F, 0.9F, 90), eyes(0.1F, 0.5F, 10), eyes(0.1F, 0.7F, 90)}, 2},
        {{eyes(0.1F, 0.3F, 90), eyes(0.19F, 0.19F, 10), eyes(0, 0.2F, 90)}, 2},
        {{eyes(0, 0, 10), eyes(0.1F, 0.1F, 30), eyes(0, 0, 30)}, 2},
        {{eyes(0.1F, 0.3F, 90), lidsMeet, with(&A::occluded, true, eyes(0, 0, 90))}, 2},
    };
    for (const auto& [faces, expected] : cases) {
        start();
        for (const FaceMeasurement& face : faces) {
            show(face);
        }
        letStackTimePass();
        show(goodFace());
        EXPECT_THAT(deliveredFrames(), ElementsAre(4, expected));
    }
}

// Eyes that the eye net could not judge are neither told to open nor taken for a closure; the frame
// cannot be used.
TEST_F(FaceCapture, EyesWithoutAVerdictAreNotTakenForShut) {
    config.data_collection = {"eye_close"};
    // The ratios of 0.5 lie below this value, so only the eyes_unknown flag keeps them from being
    // taken for a closure.
    config.blink_openness = 0.6F;
    const FaceMeasurement unknown =
        with(&A::eyes_unknown, true,
             with(&A::left_eye_blink_ratio, 0.5F,
                  with(&A::right_eye_blink_ratio, 0.5F, with(&A::eye_open, false))));
    start();
    EXPECT_EQ(show(unknown), NoFace);
    show(goodFace());
    letStackTimePass();
    EXPECT_EQ(show(unknown), Passed);
    EXPECT_TRUE(seen.finishes.empty()) << "no closed eye yet";
    show(eyes(0.1F, 0.1F, 30));
    EXPECT_EQ(seen.finishes.size(), 1);
}

TEST_F(FaceCapture, TheAlignedCropTakesTheFormatOfTheBestFrame) {
    config.collection = "Pano#Nano";
    config.stack_time = -1;
    // The crop is 96 by 112 pixels: 43008 bytes with four bytes each, or 16128 in NV21 with one
    // and a half. For BGR no crop is made, but the entry still stands in the list with an empty
    // frame.
    for (const auto& [frameFormat, length] : {std::pair{LYFrameFormat::BGRA, 96 * 112 * 4},
                                              {LYFrameFormat::NV21, 96 * 112 * 3 / 2},
                                              {LYFrameFormat::BGR, 0}}) {
        format = frameFormat;
        start();
        show(goodFace());
        const LYFaceInfo nano = seen.finishes.at(0).frames.at(1);
        EXPECT_EQ(nano.attr.kind, "Nano");
        EXPECT_EQ(nano.frame.dataLen, length);
        EXPECT_EQ(nano.frame.type, length > 0 ? LYFrameType::AlignedFace : LYFrameType::Unset);
    }
}

TEST_F(FaceCapture, SendsTheLogNewestFirstWhenTheMessageChanges) {
    start();
    const std::string keys = seen.textsOf(LYEventCode::AttributeLogKeys).at(0);
    show(at(0.5F));
    show({});
    seen.events.clear();
    show({});
    // The values are given by position, so a new or moved field in LYFaceAttr shifts them. The log
    // has an order of its own and rounds to two places, as 20.126 shows.
    show({{true, true, 0,     0,  0,  0, 1,     2,  3,  5,  6,  7,  8,  9,
           10,   11,   false, 12, 13, 4, false, 14, 15, 16, 17, 18, 19, 20.126F},
          0.05F});
    EXPECT_THAT(
        seen.textsOf(LYEventCode::AttributeLog),
        ElementsAre(
            "4|1,1,0,1.00,2.00,3.00,4.00,5.00,6.00,7.00,8.00,9.00,10.00,11.00,12.00,13.00,14.00,"
            "15.00,16.00,17.00,18.00,19.00,20.13,0.00,0.00;0;"));
    EXPECT_EQ(std::ranges::count(keys, ','), 24);

    // An entry with a face takes at least 116 characters, so twenty of them go well beyond the
    // 1200 that are kept after the two leading characters. Since the newest come first, the oldest
    // are cut off.
    for (int frame = 0; frame < 20; ++frame) {
        show(at(0.1F));
    }
    show({});
    const std::string log = seen.textsOf(LYEventCode::AttributeLog).back();
    EXPECT_THAT(log, testing::StartsWith("1|0;1,0,1,60.00,"));
    EXPECT_EQ(log.size(), 2 + 1200);
}

TEST(FaceProgress, GrowsWithTheFacesWidthInPixelsAndItsAngles) {
    const auto progress = [](int rotation, float width) {
        // The progress needs only the size and the rotation, so the frame has no pixels. A width
        // of 0.5 is 50 pixels upright, but 200 at a rotation of 270, where the side of 400 becomes
        // the width. At 90 a width of 0.9 gives 360 pixels, and the result stops at 1.
        const LYFrame frame(nullptr, 100, 400, rotation, LYFrameFormat::BGRA, LYFrameType::Camera,
                            false);
        return LYProcessReporter::evaluateState(
            frame, {.has_face = true, .right = width, .yaw = -0.2F, .pitch = 0.1F});
    };
    EXPECT_FLOAT_EQ(progress(0, 0.5F), 0.175F);
    EXPECT_FLOAT_EQ(progress(-90, 0.5F), 0.175F);
    EXPECT_FLOAT_EQ(progress(270, 0.5F), 0.675F);
    EXPECT_EQ(progress(90, 0.9F), 1);
}

} // namespace
} // namespace kestova::test
