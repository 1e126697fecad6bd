/*
 * Feeds the detectors of the face library hand-made frames and checks on which frame each verdict
 * rises and falls. Tiny nets with known weights and landmarks set by hand make the scores
 * predictable. The blink, mouth and head-shake detectors keep a history from call to call, so the
 * number and order of frames is what counts, and later lines of a test depend on earlier ones. The
 * last tests run the whole library on painted frames and follow a face's identity from the first
 * search through tracking to its loss.
 */
#include "engine/face/format_converter.h"
#include "engine/kface/basalt.h"
#include "engine/kface/kface.h"
#include "engine/kface/landmarks.h"
#include "engine/kface/liveness/blink.h"
#include "engine/kface/liveness/head_shake.h"
#include "engine/kface/liveness/mouth_open.h"
#include "engine/kface/liveness/smoother.h"
#include "support/engine/mats.h"
#include "support/engine/net_builder.h"
#include "support/engine/tiny_model.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace kface {
namespace {

using namespace kestova::test;
using kestova::Bytes;
using kestova::LYFormatConverter;
using kestova::LYFrame;
using kestova::NetFiles;
using testing::ElementsAre;
using testing::IsEmpty;

// Packs a net and loads it into an owner whose load takes a ModelLoader. The buffer and the loader
// end with this call, so the owner cannot lean on them later. A failed ASSERT_TRUE leaves only
// this function; the calling test runs on.
template <typename Owner>
void loadInto(Owner& owner, const NetFiles& net) {
    const Bytes buffer = kestova::writeNetBuffer({net.structure, net.weights, Bytes(56)});
    ModelLoader loader(buffer);
    ASSERT_TRUE(owner.load(loader));
}

/// Sets an eye or the lips to this gap over a width of 100.
void open(Points& landmarks, const Opening& opening, float gap) {
    // The landmark score is the gap over the width, so a gap of 30 reads as 0.3 and one of 2 as
    // 0.02.
    landmarks[opening.corners[0]] = {0, 0};
    landmarks[opening.corners[1]] = {100, 0};
    for (const auto& [upper, lower] : opening.gaps) {
        landmarks[upper] = {50, 0};
        landmarks[lower] = {50, gap};
    }
}

TEST(Quality, MapsTheProbabilityOfABadFaceOntoTheScale) {
    // The scale is no straight line: 0.975 gives 20.19, where 100 * (1 - 0.975) would be 2.5. The
    // net is constant, so a picture of zeros will do.
    for (const auto& [bad, score] :
         {std::pair{0.0F, 100.0F}, {0.5F, 50.0F}, {0.975F, 20.19F}, {1.0F, 0.0F}}) {
        Basalt basalt;
        loadInto(basalt, constantNet(3, {{10, {bad}}}));
        EXPECT_NEAR(basalt.check(matOf(2, 2, Floats(12))), score, 0.01);
    }
}

// Shows synthetic eyes to one detector, frame by frame. Its two witnesses are driven separately,
// the net by the brightness of the pixels and the landmarks by lidGap, so a test can make them
// disagree.
class BlinkDetector : public testing::Test {
protected:
    void SetUp() override { loadInto(blink, kestova::test::tinyNets().eye); }

    /// The tiny eye net takes a dark eye for a closed one.
    FaceInfo look(bool leftOpen, bool rightOpen, float lidGap = 30, float leftEyeX = 100) {
        Bytes pixels(320 * 320);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // The eye centres lie at x 100 and 220, one on each side of column 160, so each eye
            // can be light or dark on its own.
            pixels[i] = (i % 320 < 160 ? leftOpen : rightOpen) ? 220 : 20;
        }
        FaceInfo face{.landmarks = Points(kLandmarkCount)};
        face.pitch = pitch;
        face.landmarks[kLeftEyeCentre] = {leftEyeX, 150};
        face.landmarks[kRightEyeCentre] = {220, 150};
        open(face.landmarks, kLeftEye, lidGap);
        open(face.landmarks, kRightEye, lidGap);
        blink.CheckEyeBlink({pixels.data(), 320, 320, ImageFormat::GRAY}, face);
        return face;
    }

    /// Shuts both eyes for some frames and opens them for others; gives the frames, counted from
    /// the closing, on which the verdict came up.
    std::vector<int> risesWhileShut(int closedFrames, int openFrames) {
        std::vector<int> rises;
        // Assumes that the verdict is down at the start. openFrames must therefore outlast the
        // window of 13, or a verdict left over from this closure would count as a rise on frame 0
        // of the next call.
        bool before = false;
        for (int frame = 0; frame < closedFrames + openFrames; ++frame) {
            const bool open = frame >= closedFrames;
            const bool now = look(open, open).eyeBlink;
            if (now && !before) {
                rises.push_back(frame);
            }
            before = now;
        }
        return rises;
    }

    Blink blink;
    /// The pitch of the faces looked at.
    float pitch = 0;
};

TEST_F(BlinkDetector, NeedsThreeFramesAndBothEyesAndRemembersThirteen) {
    EXPECT_TRUE(look(true, true).eyeOpen);
    // This is only the second frame, one short of three, so the closure is told on the next. It
    // then counts for 12 more frames, which with its own make up the window of 13.
    EXPECT_FALSE(look(false, false).eyeBlink);
    for (int frame = 1; frame <= 12; ++frame) {
        EXPECT_TRUE(look(true, true).eyeBlink) << frame;
    }
    EXPECT_FALSE(look(true, true).eyeBlink);

    const FaceInfo wink = look(false, true);
    EXPECT_FALSE(wink.eyeBlink);
    EXPECT_FALSE(wink.eyeOpen);
    EXPECT_LT(wink.leftEyeOpenScore, wink.rightEyeOpenScore);
}

// At 30 frames a second: blinks, a slow blink, and closures of 2.4 and 3 seconds, which outlast the
// window of 13 frames.
TEST_F(BlinkDetector, TellsEachClosureOnceWhateverItsLength) {
    // From 20 frames on, the open looks from before the closing have left the window while the
    // eyes are still shut. Opening them again must not be told as a second blink.
    for (const int closedFrames : {1, 4, 12, 20, 72, 90}) {
        blink.reset();
        // With two open looks first, the closing is the third frame and can be told at once.
        look(true, true);
        look(true, true);
        const std::vector<int> rises = risesWhileShut(closedFrames, 20);
        ASSERT_EQ(rises.size(), 1U) << closedFrames << " frames shut";
        EXPECT_LE(rises.front(), 1) << "told late after " << closedFrames << " frames shut";
    }
}

TEST_F(BlinkDetector, TellsClosuresApartOnceTheLastHasLeftTheWindow) {
    look(true, true);
    look(true, true);
    std::size_t rises = 0;
    // There is no reset between these closures, only 14 open frames, one more than the window.
    // Short closures follow long ones, so a long one that was remembered for too long would
    // swallow its successor.
    for (const int closedFrames : {60, 3, 75, 2, 1}) {
        rises += risesWhileShut(closedFrames, 14).size();
    }
    EXPECT_EQ(rises, 5U);
}

TEST_F(BlinkDetector, TheLandmarksAloneCanShowABlinkOnceTheyHaveThresholds) {
    look(true, true);
    look(true, true);
    EXPECT_FALSE(look(true, true, 2).eyeBlink);

    // The dip of the line above went untold without thresholds but is still in the window. With
    // them, the next look finds it although the eyes are open again: 0.02 is below 0.05 and lies
    // 0.28 under the open 0.3, more than the 0.15 asked for.
    blink.setBlinkThreshold_aux(0.05F);
    blink.setDiffThreshold_aux(0.15F);
    const FaceInfo face = look(true, true);
    EXPECT_TRUE(face.auxBlink && face.eyeBlink);
    EXPECT_FLOAT_EQ(face.leftEyeOpenScoreAux, 0.3F);
}

// The lids' gap of a long closure can drift above its threshold for longer than the window while
// the net sees the eyes shut throughout; the gap dipping again as the eyes open is the same blink.
TEST_F(BlinkDetector, ALongClosureStaysOneBlinkWhileEitherWitnessSeesItShut) {
    blink.setBlinkThreshold_aux(0.05F);
    blink.setDiffThreshold_aux(0.15F);
    struct Frames {
        int count;
        bool open;
        float lidGap;
    };
    std::vector<int> rises;
    bool before = false;
    int frame = 0;
    // The first closure runs from frame 3 to 41. Its gap rises to 0.07, above the threshold, and
    // falls back to 0.03 at frame 38, where a new rise would tell the same blink twice. The second
    // closure starts at 62.
    for (const Frames& frames : {Frames{3, true, 30},
                                 {5, false, 3},
                                 {30, false, 7},
                                 {4, false, 3},
                                 {20, true, 30},
                                 {5, false, 3},
                                 {20, true, 30}}) {
        for (int i = 0; i < frames.count; ++i, ++frame) {
            const bool now = look(frames.open, frames.open, frames.lidGap).eyeBlink;
            if (now && !before) {
                rises.push_back(frame);
            }
            before = now;
        }
    }
    EXPECT_EQ(rises, (std::vector{3, 62}));
}

// A user looking down reads one eye as closed for seconds; the blinks that follow still count,
// while the one eye's dip alone is no blink.
TEST_F(BlinkDetector, AnEyeThatReadsClosedOnItsOwnHoldsUpNoLaterBlink) {
    struct Frames {
        int count;
        bool leftOpen;
        bool rightOpen;
    };
    std::vector<int> rises;
    bool before = false;
    int frame = 0;
    // Both eyes are shut from frames 3, 65 and 97. In between, the left one alone stays shut for
    // 60 and then 30 frames, which must neither raise the verdict nor keep it up.
    for (const Frames& frames : {Frames{3, true, true},
                                 {2, false, false},
                                 {60, false, true},
                                 {2, false, false},
                                 {30, false, true},
                                 {2, false, false},
                                 {20, true, true}}) {
        for (int i = 0; i < frames.count; ++i, ++frame) {
            const bool now = look(frames.leftOpen, frames.rightOpen).eyeBlink;
            if (now && !before) {
                rises.push_back(frame);
            }
            before = now;
        }
    }
    EXPECT_EQ(rises, (std::vector{3, 65, 97}));
}

// Looking down, the lids lower over open eyes and the landmarks read them as shut for as long as
// the user looks down, while the net sees them open; a blink then is told on the net's reading.
// Facing the camera, the landmarks still hold a closure through frames in which the net misreads
// it.
TEST_F(BlinkDetector, ALookDownHoldsUpNoBlinkThatTheNetSees) {
    blink.setBlinkThreshold_aux(0.05F);
    blink.setDiffThreshold_aux(0.15F);
    struct Frames {
        int count;
        bool open;
        float lidGap;
        float pitch;
    };
    // Resets the detector so that each sequence starts without a history, and hands the pitch of
    // each step to look through the fixture. Frames are counted from the start of the sequence.
    const auto rises = [this](std::initializer_list<Frames> sequence) {
        blink.reset();
        std::vector<int> result;
        bool before = false;
        int frame = 0;
        for (const Frames& frames : sequence) {
            pitch = frames.pitch;
            for (int i = 0; i < frames.count; ++i, ++frame) {
                const bool now = look(frames.open, frames.open, frames.lidGap).eyeBlink;
                if (now && !before) {
                    result.push_back(frame);
                }
                before = now;
            }
        }
        return result;
    };

    // The lids lowering as the user looks down are a dip of the landmarks alone, told at once.
    const std::vector<int> blinkLookingDown = rises(
        {Frames{3, true, 30, 0}, {60, true, 3, 0.25F}, {4, false, 1, 0.25F}, {20, true, 3, 0.25F}});
    EXPECT_EQ(blinkLookingDown, (std::vector{3, 63}));

    // On frames 8 to 37 the net sees open eyes while the gap stays at 0.03. At a pitch of 0 the
    // landmarks hold the closure through them, so the shut eyes at frame 38 still belong to the
    // first blink. At 0.12 they no longer hold it, and 38 is a new blink.
    for (const auto& [down, expected] :
         {std::pair{0.0F, std::vector{3}}, {0.12F, std::vector{3, 38}}}) {
        EXPECT_EQ(rises({Frames{3, true, 30, down},
                         {5, false, 3, down},
                         {30, true, 3, down},
                         {4, false, 3, down},
                         {20, true, 30, down}}),
                  expected)
            << "at a pitch of " << down;
    }
}

TEST_F(BlinkDetector, AnEyeAtTheBorderStartsTheWindowsAnew) {
    look(true, true);
    EXPECT_FALSE(look(true, true).eyesUnknown);
    // The left eye is now centred 20 pixels from the edge. The right one lies well inside, yet it
    // too gets the neutral 0.5.
    const FaceInfo atTheBorder = look(true, true, 30, 20);
    EXPECT_EQ(atTheBorder.rightEyeOpenScore, 0.5);
    EXPECT_TRUE(atTheBorder.eyesUnknown && !atTheBorder.eyeOpen);
    // If the open looks from before still counted, these shut ones would give a blink. Four frames
    // are more than the three needed, so it is the lack of an open eye in the new window that
    // keeps the verdict down.
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_FALSE(look(false, false).eyeBlink);
    }
}

TEST_F(BlinkDetector, ShowsTheNetTheRightEyeMirrored) {
    // Pooling leaves two by two cells for each of three planes, hence 12 weights. Numbers 0 and 2
    // are the left column of the first plane, so the score is 0.5 + 0.001 times the sum of those
    // two cells.
    const Floats leftHalf{0.001F, 0, 0.001F, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    loadInto(blink, NetBuilder()
                        .meanPool(0, 1, 16)
                        .split(1, {2, 3})
                        .dense(2, 26, leftHalf, {0.5F})
                        .dense(3, 31, Floats(24), {1, 0})
                        .build());
    Bytes pixels(320 * 320);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The outer half of each eye is light and the inner half dark, so the right eye has its
        // light half on the left only once it is mirrored. Light cells come to about 100 after
        // centring on zero, which gives 0.5 + 0.2 = 0.7; unmirrored, the right eye would score
        // about 0.3.
        pixels[i] = i % 320 < 100 || i % 320 >= 220 ? 228 : 28;
    }
    FaceInfo face{.landmarks = Points(kLandmarkCount)};
    face.landmarks[kLeftEyeCentre] = {100, 150};
    face.landmarks[kRightEyeCentre] = {220, 150};
    blink.CheckEyeBlink({pixels.data(), 320, 320, ImageFormat::GRAY}, face);
    EXPECT_NEAR(face.leftEyeOpenScore, 0.7, 0.01);
    EXPECT_NEAR(face.rightEyeOpenScore, 0.7, 0.01);
}

FaceInfo checkMouth(MouthOpen& mouth, float gap, bool cornersCoincide = false) {
    FaceInfo face{.landmarks = Points(kLandmarkCount)};
    open(face.landmarks, kInnerLips, gap);
    if (cornersCoincide) {
        // Puts both corners at the origin, so the width is 0 and the gap has nothing to be
        // measured against.
        face.landmarks[kInnerLips.corners[1]] = {};
    }
    mouth.checkMouthOpen(face);
    return face;
}

TEST(MouthDetector, SmoothsFromTwoZeros) {
    // From the third frame on, a score is the mean of the new 0.5 and the two scores before it:
    // (0.5 + 0 + 0) / 3 = 0.1667, then (0.5 + 0.1667 + 0) / 3 = 0.2222.
    const float expected[] = {0,       0,       0.1667F, 0.2222F, 0.2963F, 0.3395F,
                              0.3786F, 0.4060F, 0.4282F, 0.4447F, 0.4577F, 0.4675F};
    MouthOpen mouth;
    for (int frame = 1; frame <= 12; ++frame) {
        const FaceInfo face = checkMouth(mouth, 50);
        EXPECT_NEAR(face.mouthOpenScore, expected[frame - 1], 1e-4) << frame;
        EXPECT_EQ(face.mouthOpen, frame >= 6) << frame;
        // The motion shows once there are ten frames and while a zero is still among the last ten.
        // On frame 12 the zeros of frames 1 and 2 have both dropped out.
        EXPECT_EQ(face.mouthMotion, frame == 10 || frame == 11) << frame;
    }
}

TEST(MouthDetector, LipsThatCannotBeMeasuredNeitherPassNorBlock) {
    MouthOpen mouth;
    for (int frame = 0; frame < 20; ++frame) {
        // With a width of 0, frame 3 would divide 5 by 0 and frame 4 would divide 0 by 0. Scores
        // feed the ones after them, so a NaN taken in would spoil the rest; the wide mouth after
        // the loop shows that the detector still answers.
        EXPECT_FALSE(checkMouth(mouth, frame == 4 ? 0 : 5, frame == 3 || frame == 4).mouthMotion)
            << frame;
    }
    checkMouth(mouth, 90);
    checkMouth(mouth, 90);
    EXPECT_TRUE(checkMouth(mouth, 90).mouthMotion);
}

TEST(HeadShakeDetector, NeedsBothSidesWithinTwentyFrames) {
    HeadShake detector;
    for (int frame = 1; frame <= 25; ++frame) {
        // A yaw of 0.15 is within the range and 0.2 is not. The turn to the negative side happens
        // on frame 2 alone, so frame 21 is the last whose twenty frames hold both sides, and frame
        // 20 the first to have twenty at all.
        FaceInfo face{.yaw = frame == 2 ? -0.2F : frame >= 10 ? 0.2F : 0.15F};
        detector.checkHeadShake(face);
        EXPECT_EQ(face.yawOutOfRange, frame == 2 || frame >= 10) << frame;
        EXPECT_EQ(face.headShake, frame == 20 || frame == 21) << frame;
    }
}

TEST(PoseSmoother, AveragesTheLastFiveFrames) {
    Smoother smoother;
    Floats pitches;
    // Until five values are in, the mean covers those there are: 1.5 after two. The sixth pushes
    // out the first: (2 + 3 + 4 + 5 + 6) / 5 = 4.
    for (const float value : {1, 2, 3, 4, 5, 6, 7}) {
        smoother.addValues(value, -value);
        pitches.push_back(smoother.getSmoothedPitch());
    }
    EXPECT_THAT(pitches, ElementsAre(1, 1.5, 2, 2.5, 3, 4, 5));
    EXPECT_EQ(smoother.getSmoothedYaw(), -5);
}

// Runs the library on frames with faces at chosen places. The interval of 3 puts two tracked
// frames between searches, so the tests count calls of see to know when a new face can appear.
class FaceLibrary : public testing::Test {
protected:
    void SetUp() override { library.init(kestova::writeFaceModel(tinyNets())); }

    /// The identities of the faces in a landscape frame with a face at each x.
    std::vector<int> see(std::initializer_list<int> xs) {
        LYFrame frame = paint(FaceScene{.width = 320, .height = 160, .side = 0});
        for (const int x : xs) {
            const LYFrame face = paint(
                FaceScene{.width = 320, .height = 160, .centreX = x, .centreY = 80, .side = 60});
            std::transform(face.data, face.data + face.dataLen, frame.data, frame.data,
                           std::ranges::max);
        }
        // The configuration is set anew for each frame, so a test may change config between calls.
        EXPECT_TRUE(library.setConfig(config));
        std::vector<int> ids;
        for (const Face& face : library.detect(LYFormatConverter::toQuillImage(frame))) {
            ids.push_back(face.getFaceInfo().id);
        }
        return ids;
    }

    KFace library;
    Config config{.detectInterval = 3, .angle = 0};
};

TEST_F(FaceLibrary, KeepsAnIdentityWhileTrackingAndOneFaceByDefault) {
    EXPECT_THAT(see({80}), ElementsAre(1));
    // Four frames include another search, so it is the limit on the number of faces that keeps the
    // second one out, not the timing.
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_THAT(see({80, 240}), ElementsAre(1));
    }
    EXPECT_THAT(see({}), IsEmpty());
    // The face is back in the same place but gets a new number, since its identity ended with the
    // empty frame.
    EXPECT_THAT(see({80}), ElementsAre(2));
}

TEST_F(FaceLibrary, AddsASecondFaceAtTheNextSearchButNotTheFirstAgain) {
    config.maxFaceNum = 2;
    config.minConfidence = 0.5F;
    // Counting calls from 0, searches fall on 0, 3 and 6. The one on 3 meets face 1 again and must
    // not add it twice; the newcomer appears on 4 and has to wait for 6.
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_THAT(see({80}), ElementsAre(1));
    }
    EXPECT_THAT(see({80, 240}), ElementsAre(1));
    EXPECT_THAT(see({80, 240}), ElementsAre(1));
    EXPECT_THAT(see({80, 240}), ElementsAre(1, 2));
    // Losing the first face leaves the second with its own number.
    EXPECT_THAT(see({240}), ElementsAre(2));
}

TEST_F(FaceLibrary, DropsAFaceWhoseLandmarksLeaveTheFrame) {
    // The face is 60 wide, so at x 50 it begins 20 pixels inside the frame and at 30 it touches
    // the border.
    for (int x = 80; x >= 50; x -= 5) {
        EXPECT_THAT(see({x}), ElementsAre(1)) << x;
    }
    // Where exactly the face is dropped on this stretch is left open; the small steps only carry
    // it on to the border.
    for (int x = 45; x > 30; x -= 5) {
        see({x});
    }
    EXPECT_THAT(see({30}), testing::Not(testing::Contains(1)));
}

} // namespace
} // namespace kface
