/*
 * Plays a recorded clip, or still pictures made from its frames, to the face engine and checks its
 * messages, attributes and finished captures. play() shows the clip from its start and returns the
 * number of the frame that finished a capture, which the tests compare with the spans below;
 * hold() shows one picture for a few frames. Both begin with start(), which replaces the engine
 * and clears the recorder. So a test sets the configuration first and reads the recorder before
 * the next start. Time comes from a manual clock that show() moves on.
 */
#include "engine/lynra.h"
#include "platform/devices/clip_reader.h"
#include "platform/runtime/literals.h"
#include "support/engine/engine_clock.h"
#include "support/engine/recorders.h"
#include "support/engine/samples.h"

#include <QPainter>

#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestova::test {
namespace {

using enum LYFaceMessage;
using testing::AllOf;
using testing::Each;
using testing::Field;
using testing::Ge;
using testing::Le;

constexpr int kFrameMilliseconds = 33;
constexpr int kFramesToSettle = 8;
// Fills the space around a picture that has been shrunk, turned or shifted.
constexpr QRgb kWall = qRgb(176, 188, 196);

/// Frames of the clip, as resources/samples/README.md lists them.
struct Span {
    // Both ends belong to the span, and the clip's first frame is number 0, as in play() and
    // clipFrame().
    int first = 0;
    int last = 0;
};

constexpr Span kStill{0, 79};
constexpr Span kFirstBlink{80, 91};
constexpr Span kMouth{130, 156};
constexpr Span kLeft{165, 200};
constexpr Span kRight{201, 236};
constexpr Span kUp{237, 272};
constexpr Span kDown{273, 308};
constexpr Span kCorners{310, 428};
constexpr Span kNearer{435, 500};
// Lies within kLeft, at the point where the still picture of a turned head is taken.
constexpr int kFullyLeft = 182;

std::unique_ptr<ClipReader> openClip() {
    return ClipReader::open(samplePath(u"face.mp4"_s));
}

// Reads from the start of the clip on each call, so a late frame costs the decoding of those
// before it. Number 0 skips none.
QImage clipFrame(int number) {
    const auto clip = openClip();
    for (int skipped = 0; skipped < number; ++skipped)
        clip->nextFrame();
    return clip->nextFrame();
}

/// The picture scaled and turned about its centre and then shifted, before more of the same wall.
QImage moved(const QImage& picture, double scale, double degrees = 0, QPointF shift = {}) {
    QImage result(picture.size(), QImage::Format_RGB32);
    result.fill(kWall);
    const QPointF centre = QRectF(picture.rect()).center();
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter applies the last of these first: the picture is scaled, then turned, then
    // shifted. The shift is therefore in pixels of the result, whatever the scale.
    painter.translate(centre + shift);
    painter.rotate(degrees);
    painter.scale(scale, scale);
    painter.drawImage(-centre, picture);
    return result;
}

// Works on its own copy, as QImage detaches on writing, so the caller's picture stays as it was. A
// translucent colour blends: black with alpha 170 leaves 85 / 255, a third of the brightness.
QImage paintedOver(QImage picture, const QRect& area, const QColor& colour) {
    QPainter(&picture).fillRect(area, colour);
    return picture;
}

LYLiveness_action action(std::string_view name, int direction = 0) {
    LYLiveness_action result;
    result.name = name;
    result.headMove_orientation = direction;
    return result;
}

// Holds one engine at a time, together with the clock and the recorder that it works with.
class FaceSamples : public testing::Test {
protected:
    ~FaceSamples() override { ly_release(engine); }

    void start() {
        // Released before the recorder is cleared, since the engine holds a pointer to it.
        ly_release(engine);
        seen = {};
        ASSERT_TRUE(ly_init(shippedModel(), &engine));
        ly_config(engine, &FaceRecorder::kCallbacks, &seen, config);
    }

    void show(const QImage& picture) {
        // The clock moves before the frame is handed over, so no two frames share a time.
        clock.advance(kFrameMilliseconds);
        ly_process_image(engine, frameOf(picture));
    }

    /// Holds the picture before a fresh engine, with the tremor that any camera has.
    void hold(const QImage& picture) {
        start();
        // The shift grows from 0 to 2.1 pixels. In a picture 480 wide, the scale of 1.01 adds 2.4
        // pixels at either side, so no strip of wall comes into view.
        for (int frame = 0; frame < kFramesToSettle; ++frame)
            show(moved(picture, 1.01, 0, {0.3 * frame, 0}));
    }

    /// Plays the clip to a fresh engine. The number of the frame that finishes the capture, or -1.
    int play() {
        start();
        const auto clip = openClip();
        int number = 0;
        // A null frame marks the end of the clip.
        for (QImage frame = clip->nextFrame(); !frame.isNull(); frame = clip->nextFrame()) {
            show(frame);
            // Checked before the count goes up, so the result is the number of the frame just
            // shown.
            if (!seen.finishes.empty())
                return number;
            ++number;
        }
        // Below the start of every span, so a capture that never finishes fails the range checks.
        return -1;
    }

    ManualEngineClock clock;
    LYConfig config;
    LYFaceHandle engine = nullptr;
    FaceRecorder seen;
};

TEST_F(FaceSamples, TheStillFaceFinishesACaptureAsGenuine) {
    config.liveness_combination = kLivenessPrism;
    // Must hold before the lines below, which index the first finish.
    ASSERT_THAT(play(), AllOf(Ge(kStill.first), Le(kStill.last)));

    EXPECT_EQ(seen.finishes[0].result, LYResultCode::Success);
    const LYFaceAttr& best = seen.finishes[0].frames.at(0).attr;
    EXPECT_GT(best.quality, 50);
    EXPECT_NEAR(best.yaw, 0, 0.04);
    EXPECT_NEAR(best.pitch, 0, 0.06);
    // The edges are fractions of the width: 0.3 and 0.7 would put the middle at 0.5.
    EXPECT_NEAR((best.left + best.right) / 2, 0.5, 0.03);
}

TEST_F(FaceSamples, OneFaceIsFollowedUncoveredThroughTheWholeClip) {
    // An action that the clip does not complete keeps the capture open, so the attributes cover
    // the clip to its last frame.
    config.liveness_action_combination = {action("NeverCompleted")};
    ASSERT_EQ(play(), -1);
    EXPECT_THAT(seen.attributes, Each(AllOf(Field(&LYFaceAttr::has_face, true),
                                            Field(&LYFaceAttr::occluded, false))));
}

TEST_F(FaceSamples, APoorViewIsToldWhatIsWrong) {
    const QImage face = clipFrame(kStill.first);
    // The shut eyes are frame 80 + 5 = 85, inside the blink of 80 to 91. Holding that one frame
    // keeps them shut while the engine settles.
    const struct {
        const char* view;
        QImage picture;
        LYFaceMessage message;
    } cases[] = {
        {"good", face, HoldStill},
        {"far", moved(face, 0.62), TooFar},
        {"dark", paintedOver(face, face.rect(), QColor(0, 0, 0, 170)), TooDark},
        {"turned", clipFrame(kFullyLeft), BadYaw},
        {"eyes shut", clipFrame(kFirstBlink.first + 5), EyesClosed},
        {"empty", paintedOver(face, face.rect(), kWall), NoFace},
        {"a card's back", QImage(samplePath(u"card_back.jpg"_s)).scaledToWidth(480), NoFace},
    };
    for (const auto& [view, picture, message] : cases) {
        // A new engine for each view, so no message carries over from the view before.
        hold(picture);
        EXPECT_EQ(seen.states.back().message, message) << view;
    }
}

TEST_F(FaceSamples, ABlurredOrCoveredFaceScoresLower) {
    // Takes the last attributes, after the engine has settled, and requires a face, because the
    // score of a picture without one would prove nothing.
    const auto qualityOf = [this](const QImage& picture) {
        hold(picture);
        EXPECT_TRUE(seen.attributes.back().has_face);
        return seen.attributes.back().quality;
    };
    const QImage face = clipFrame(kStill.first);
    const float sharp = qualityOf(face);

    // Shrinking to 40 pixels across and enlarging again loses the fine detail but keeps the face's
    // size and place.
    const QImage blurred = face.scaledToWidth(40, Qt::SmoothTransformation)
                               .scaledToWidth(face.width(), Qt::SmoothTransformation);
    EXPECT_LT(qualityOf(blurred), sharp - 15);
    EXPECT_LT(qualityOf(paintedOver(face, {140, 350, 200, 130}, qRgb(150, 200, 230))), sharp - 15);
    // Refers to the covered face, the last picture held. Another qualityOf() call in between would
    // replace it.
    EXPECT_TRUE(seen.attributes.back().occluded);
}

TEST_F(FaceSamples, AShakenPhotographNeitherBlinksNorOpensItsMouth) {
    config.liveness_action_combination = {action(kActionBlink)};
    const QImage photograph = clipFrame(kStill.first);
    start();
    for (int frame = 0; frame < 300; ++frame) {
        // The shaking grows from nothing over 300 frames. At frame 150 it reaches up to 5 % in
        // scale, 4 degrees and 15 pixels along either axis. The sines have different rates, so the
        // movements do not keep step.
        const double vigour = frame / 300.0;
        show(moved(photograph, 1 + 0.1 * vigour * std::sin(0.3 * frame),
                   8 * vigour * std::sin(0.4 * frame),
                   30 * vigour * QPointF(std::sin(0.5 * frame), std::sin(0.7 * frame))));
    }
    // Still asking for the blink at the end means that no movement was taken for one.
    EXPECT_EQ(seen.states.back().message, Blink);
    EXPECT_THAT(seen.attributes,
                Each(AllOf(Field(&LYFaceAttr::has_face, true), Field(&LYFaceAttr::eye_blink, false),
                           Field(&LYFaceAttr::mouth_motion, false))));
}

TEST_F(FaceSamples, APhotographOnAPhoneIsSuspected) {
    config.liveness_combination = kLivenessPrism;
    config.stack_time = 0;
    const QImage face = clipFrame(kStill.first);
    // Three layers: a plain background, a dark slab and the photograph on it, which leaves a dark
    // rim of 20 pixels at the sides and 45 above and below. The crop of 420 by 568 shrinks to 370
    // by 500, about 0.88 both ways, so the face keeps its proportions.
    QImage scene = paintedOver(face, face.rect(), qRgb(150, 130, 110));
    scene = paintedOver(scene, {35, 25, 410, 590}, qRgb(20, 20, 22));
    QPainter(&scene).drawImage(QRect(55, 70, 370, 500), face, QRect(30, 36, 420, 568));

    hold(moved(scene, 1, 3));
    ASSERT_EQ(seen.finishes.size(), 1);
    EXPECT_EQ(seen.finishes[0].result, LYResultCode::SpoofSuspected);
}

// An action and the frames within which the clip performs it.
struct Performance {
    std::string name;
    LYLiveness_action action;
    Span span;
};

// Adds the parameter to the fixture, so each action is played in a test and an engine of its own.
class FaceSampleActions : public FaceSamples, public testing::WithParamInterface<Performance> {};

TEST_P(FaceSampleActions, CompleteWhenTheClipPerformsThemAndNoEarlier) {
    config.liveness_action_combination = {GetParam().action};
    // The lower bound shows that earlier movements do not count: MouthOpen must finish within 130
    // to 156, not at the blink of 80 to 91. An action that is missed gives -1 and fails it too.
    EXPECT_THAT(play(), AllOf(Ge(GetParam().span.first), Le(GetParam().span.last)));
}

// The engine takes a wide turn along one axis for a diagonal too.
constexpr Span kAnyTurn{kLeft.first, kCorners.last};

// Head-move directions run like the hours of a clock: 0 is up, 3 right, 6 down and 9 left, with 1,
// 4, 7 and 10 for the diagonals. The names become part of the test names, so they must differ and
// hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Each, FaceSampleActions,
    testing::Values(Performance{"Blink", action(kActionBlink), kFirstBlink},
                    Performance{"MouthOpen", action(kActionMouthOpen), kMouth},
                    Performance{"Scale", action(kActionScale), kNearer},
                    Performance{"Up", action(kActionHeadMove, 0), kUp},
                    Performance{"UpRight", action(kActionHeadMove, 1), kAnyTurn},
                    Performance{"Right", action(kActionHeadMove, 3), kRight},
                    Performance{"DownRight", action(kActionHeadMove, 4), kAnyTurn},
                    Performance{"Down", action(kActionHeadMove, 6), kDown},
                    Performance{"DownLeft", action(kActionHeadMove, 7), kAnyTurn},
                    Performance{"Left", action(kActionHeadMove, 9), kLeft},
                    Performance{"UpLeft", action(kActionHeadMove, 10), kAnyTurn}),
    [](const auto& each) { return each.param.name; });

} // namespace
} // namespace kestova::test
