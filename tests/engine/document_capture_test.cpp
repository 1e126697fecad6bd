/*
 * Drives the document engine frame by frame with scripted card measurements and a clock that moves
 * only by hand, so that every time limit can be hit to the millisecond. A test sets the config,
 * calls start() to build the engine and its meter, and then calls show(), which sets the next
 * measurement and passes in a numbered frame. The callbacks write states, attributes, finishes and
 * events into one recorder, which the tests read. The DocumentState tests call update_state
 * directly and need no engine.
 */
#include "engine/document/doc_lynra.h"
#include "engine/document/doc_state.h"
#include "support/engine/engine_clock.h"
#include "support/engine/recorders.h"
#include "support/engine/scripted_meters.h"

#include <gmock/gmock.h>

#include <limits>

namespace kestova::test {
namespace {

using CardCenter::CardScan;
using enum LYDocMessage;
using testing::ElementsAre;

CardScan goodCard(float blur = 0.5F, float lightSpot = 0) {
    return {.has_doc = true,
            .blur = blur,
            .reflection = 1 - lightSpot,
            .distance = 0.25F,
            .lightSpot = lightSpot};
}

class DocumentCapture : public testing::Test {
protected:
    // Changes to config take effect only here, since the engine is built and configured anew. The
    // clock and the frame count run on from one start to the next.
    void start(int mode, const char* subType) {
        config.captureMode = LYCaptureMode{mode};
        config.subType = subType;
        auto owned = std::make_unique<ScriptedCardMeter>();
        // The engine takes ownership in the next steps, so the raw pointer has to be fetched
        // first. It stays valid until the next start replaces the engine.
        meter = owned.get();
        seen = {};
        engine.emplace(std::move(owned));
        engine->config(&DocRecorder::kCallbacks, &seen, config);
    }

    /// Every byte of a frame is its number, counted from 1.
    bool show(const CardScan& card, int afterMilliseconds = 0) {
        clock.advance(afterMilliseconds);
        // Each call overwrites the same buffer, so a delivered frame that still shows an older
        // number must be a copy held elsewhere.
        pixels.fill(++frameCount);
        meter->next = card;
        return engine->process_image(
            {pixels.data(), 4, 4, 0, LYFrameFormat::BGRA, LYFrameType::Camera, false});
    }

    // The clock, the config and the recorder are declared before the engine and are therefore
    // destroyed after it.
    ManualEngineClock clock;
    LYDocConfig config{.docType = "00000001003", .pageNo = 1};
    DocRecorder seen;
    ScriptedCardMeter* meter = nullptr;
    std::optional<CDocLynra> engine;
    std::array<std::uint8_t, 64> pixels{};
    std::uint8_t frameCount = 0;
};

TEST(DocumentState, TheFirstFailingTestGivesTheMessage) {
    const LYDocConfig config{.checkFace = 1,
                             .reflectionMin = 0.5F,
                             .occlusionMin = 0.5F,
                             .shadowMin = 0.5F,
                             .integrityMin = 0.01F};
    CardScan card{.distance = 0.41F, .pitch = 0.2F, .yaw = -0.2F};
    // Each call changes the same card and leaves the change in place, so the message moves on to
    // the next test that still fails. This pins the order of the tests.
    const auto messageAfter = [&](auto CardScan::*field, auto value) {
        card.*field = value;
        return update_state(card, config).messageCode;
    };
    EXPECT_EQ(messageAfter(&CardScan::has_doc, false), NoDocument);
    EXPECT_EQ(messageAfter(&CardScan::has_doc, true), WrongSide);
    EXPECT_EQ(messageAfter(&CardScan::face, true), TooFar);
    EXPECT_EQ(messageAfter(&CardScan::distance, 0.4F), TooNear);
    EXPECT_EQ(messageAfter(&CardScan::distance, 0.15F), TooNear);
    EXPECT_EQ(messageAfter(&CardScan::distance, 0.2F), Incomplete);
    EXPECT_EQ(messageAfter(&CardScan::integrity, 0.01F), BadAngle);
    // The pitch is right now, but the yaw of -0.2 still fails, which shows that a negative angle
    // counts by its size.
    EXPECT_EQ(messageAfter(&CardScan::pitch, 0.0F), BadAngle);
    EXPECT_EQ(messageAfter(&CardScan::yaw, 0.0F), Shadow);
    // A score equal to its minimum passes: shadow is 0.5 against 0.5, and the message moves on to
    // the next test.
    EXPECT_EQ(messageAfter(&CardScan::shadow, 0.5F), Occluded);
    EXPECT_EQ(messageAfter(&CardScan::occlusion, 0.5F), Reflection);
    EXPECT_EQ(messageAfter(&CardScan::reflection, 0.5F), Blurred);
    // Comparisons with NaN are false, so the blur test has to be written such that a false
    // comparison rejects the card.
    EXPECT_EQ(messageAfter(&CardScan::blur, std::numeric_limits<float>::quiet_NaN()), Blurred);
    EXPECT_EQ(messageAfter(&CardScan::blur, 0.1F), Passed);
}

TEST(DocumentState, TheEdgesShiftWithTheRotation) {
    const auto found = [](int rotation) {
        // Only the first score reaches the threshold, and by equality. A rotation of 90 moves it
        // from top to left and 270 moves it to right, while 45 is no quarter turn and finds
        // nothing.
        const LYDocState state =
            update_state(kdoc::EdgeScan{{0.5F, 0.4F, 0, 0}}, {.boundaryThreshold = 0.5F}, rotation);
        return std::vector{state.top, state.right, state.bottom, state.left};
    };
    EXPECT_THAT(found(0), ElementsAre(true, false, false, false));
    EXPECT_THAT(found(90), ElementsAre(false, false, false, true));
    EXPECT_THAT(found(270), ElementsAre(false, true, false, false));
    EXPECT_THAT(found(45), testing::Each(false));
}

TEST(DocumentState, ASideWithoutAnyEdgeIsNeverFound) {
    // With a threshold of 0 or -1 a plain comparison would accept the two zero scores as well;
    // 0.01 is enough to count as found, 0 is not.
    const kdoc::EdgeScan scan{{0.5F, 0.01F, 0, 0}};
    for (const float threshold : {0.0F, -1.0F}) {
        for (const int rotation : {0, 45}) {
            const LYDocState state = update_state(scan, {.boundaryThreshold = threshold}, rotation);
            EXPECT_THAT((std::vector{state.top, state.right, state.bottom, state.left}),
                        ElementsAre(rotation == 0, rotation == 0, false, false))
                << threshold << " at " << rotation;
        }
    }
}

TEST_F(DocumentCapture, ModeAndSubTypeSelectThePath) {
    const std::tuple<int, const char*, std::string> cases[] = {
        {1, "docimage", "scan"},    {1, "angleimage", "scan"},   {1, "flashimage", "flash"},
        {1, "other", "none"},       {2, "docimage", "tracking"}, {3, "docimage", "tracking"},
        {2, "angleimage", "flash"}, {3, "flashimage", "flash"},  {0, "docimage", "none"},
        {4, "flashimage", "none"},
    };
    for (const auto& [mode, subType, expected] : cases) {
        start(mode, subType);
        // The path shows only in its effects: a refused frame, a frame without attributes, or a
        // faceScore of 100. The frame is shown once, in the first condition, before the recorder
        // is read.
        const char* path = !show(goodCard())                     ? "none"
                           : seen.attributes.empty()             ? "flash"
                           : seen.attributes[0].faceScore == 100 ? "scan"
                                                                 : "tracking";
        EXPECT_EQ(path, expected) << mode << subType;
    }
    EXPECT_FALSE(CDocLynra().process_image({})) << "before the configuration";
}

TEST_F(DocumentCapture, OneBadFrameStartsTheRunAgain) {
    start(2, "docimage");
    show(goodCard(0.9F));
    show({}, 900);
    show(goodCard(0.5F), 200);
    // The run began with frame 3 at 1100 ms, because frame 2 had no card. This frame comes exactly
    // 1000 ms later, which is not yet enough; one millisecond more ends the run.
    show(goodCard(0.7F), 1000);
    EXPECT_TRUE(seen.finishes.empty());
    show(goodCard(0.6F), 1);

    ASSERT_EQ(seen.finishes.size(), 1);
    // The picture is that of frame 4, the sharpest of the run with 0.7, although the buffer
    // already holds frame 5. The 0.9 of frame 1 was lost with the first run. The attributes belong
    // to the last frame, hence 0.6.
    EXPECT_EQ(seen.finishes[0].frame.data[0], 4);
    EXPECT_EQ(seen.finishes[0].attr.blur, 0.6F);
    EXPECT_EQ(seen.finishes[0].attr.docType, "00000001003");
    show(goodCard());
    EXPECT_EQ(seen.finishes.size(), 2) << "tracking does not stop by itself";

    engine->reset();
    show(goodCard(), 5000);
    EXPECT_EQ(seen.finishes.size(), 2);
}

TEST_F(DocumentCapture, ARunWhoseScoresAreAllZeroStillDeliversAFrame) {
    // A blur of 0 passes only with this minimum. The best frame must then be stored although its
    // score does not exceed zero.
    config.blurMin = 0;
    start(2, "docimage");
    show(goodCard(0));
    show(goodCard(0), 1001);
    ASSERT_EQ(seen.finishes.size(), 1);
    EXPECT_TRUE(seen.finishes[0].frame.isUsable());
}

TEST_F(DocumentCapture, ABlankFrameNeverCompletesAScan) {
    struct Case {
        float boundaryThreshold;
        std::int32_t thickness;
        float faceThreshold;
    };
    const LYDocConfig defaults;
    const Case cases[] = {
        {defaults.boundaryThreshold, defaults.thickness, defaults.faceThreshold},
        {0, 15, defaults.faceThreshold},
        {-1, 15, defaults.faceThreshold},
        {0, 15, 101},
    };
    config.corners = {0, 0, 1, 0, 1, 1, 0, 1};
    for (const auto& [boundaryThreshold, thickness, faceThreshold] : cases) {
        config.boundaryThreshold = boundaryThreshold;
        config.thickness = thickness;
        config.faceThreshold = faceThreshold;
        start(1, "docimage");
        for (int frame = 0; frame < 5; ++frame) {
            EXPECT_TRUE(show({}, 1000));
        }
        EXPECT_TRUE(seen.finishes.empty()) << boundaryThreshold << ", " << thickness;
        ASSERT_FALSE(seen.states.empty());
        EXPECT_FALSE(seen.states.back().top);
    }
}

TEST_F(DocumentCapture, TrackingSendsItsLogWhenTheMessageChanges) {
    config.corners = {0, 0, 1, 0, 1, 0.5F, 0, 0.5F};
    start(2, "docimage");
    EXPECT_EQ(std::ranges::count(seen.textsOf(LYEventCode::AttributeLogKeys).at(0), ','), 30);
    show(goodCard());
    show({});
    // The frames so far went out with the last change of message. The next empty frame changes
    // nothing and waits, so the log below holds two entries, the newest first.
    seen.events.clear();
    show({});
    show({true, {1, 2, 3, 4, 5, 6, 7, 8}, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0, true});
    EXPECT_THAT(seen.textsOf(LYEventCode::AttributeLog),
                ElementsAre("1;|1,0,4,4,1,0.00,0.00,4.00,0.00,4.00,2.00,0.00,2.00,1.00,2.00,3.00,4."
                            "00,5.00,6.00,7.00,"
                            "8.00,9.00,10.00,11.00,12.00,13.00,14.00,15.00,16.00,17.00,1.00;0;"));
}

TEST_F(DocumentCapture, TheFlashEndsAfterTheStackTimeOnAGoodSpotOrWhenItsOwnTimeIsUp) {
    config.flash = 3000;
    start(1, "flashimage");
    show(goodCard(0.5F, 0.25F));
    // The stack time is over, but this frame has no good spot, so the flash goes on until its own
    // limit of 3000 ms.
    show({}, 1001);
    EXPECT_TRUE(seen.finishes.empty());
    EXPECT_EQ(seen.events.back().second,
              "0;|0;|type:flashImage,reflection:0.000000,blur:0.000000,spot:0.000000,is_spot_ok:0,"
              "time_from_start:1001");
    show(goodCard(0.5F, 0.25F));
    EXPECT_THAT(seen.events.back().second,
                testing::HasSubstr("reflection:0.750000,blur:0.500000,spot:0.250000,is_spot_ok:1"));
    ASSERT_EQ(seen.finishes.size(), 1);
    // This path hands on the caller's own pixels rather than a copy, so the result is valid only
    // as long as that buffer. The attributes stay unset.
    EXPECT_EQ(seen.finishes[0].frame.data, pixels.data());
    EXPECT_EQ(seen.finishes[0].attr.blur, 0);
    EXPECT_TRUE(show(goodCard(0.5F, 0.25F)));
    EXPECT_EQ(seen.finishes.size(), 1);

    engine->reset();
    show({});
    // Exactly 3000 ms after the first frame the flash is still running; it ends on the first
    // usable frame after that.
    show({}, 3000);
    clock.advance(1);
    engine->process_image({});
    EXPECT_EQ(seen.finishes.size(), 1) << "a frame without pixels is no result";
    show({});
    EXPECT_EQ(seen.finishes.size(), 2);
}

} // namespace
} // namespace kestova::test
