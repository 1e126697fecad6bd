#include "engine/face/liveness_actions.h"

#include "support/engine/scripted_face_engine.h"

#include <gmock/gmock.h>

namespace kestova::test {
namespace {

using enum LYFaceMessage;
using testing::ElementsAre;
using A = LYFaceAttr;

class LivenessActions : public ScriptedFaceEngine {
protected:
    void start(std::vector<LYLiveness_action> actions) {
        config.liveness_action_combination = std::move(actions);
        ScriptedFaceEngine::start();
    }

    /// The frame's message code, then its action events.
    std::string step(const FaceMeasurement& face) {
        const std::string message = std::to_string(static_cast<int>(show(face)));
        const std::string events = seen.takeActionEvents();
        return events.empty() ? message : message + " " + events;
    }
};

TEST_F(LivenessActions, RunInOrderAndFinishWithoutWaitingForTheStackTime) {
    start({{.name = "Blink"},
           {.name = "HeadMove", .headMove_orientation = 9},
           {.name = "MouthOpen"}});
    EXPECT_EQ(step(at(0.1F)), "2");
    EXPECT_EQ(step(with(&A::yaw, 0.05F)), "11 -10:0 -14:0");
    EXPECT_EQ(step(with(&A::mouth_motion, true, at(0.1F))), "11")
        << "the tests rest during an action";
    EXPECT_EQ(step(with(&A::eye_blink, true)), "22 -11:0 -10:1");
    EXPECT_EQ(step(with(&A::eye_open, false)), "10") << "and apply again between two";

    EXPECT_EQ(step(with(&A::yaw, 0.125F)), "19 -14:1");
    EXPECT_FLOAT_EQ(seen.states.back().ballProgress, 0.5F);
    EXPECT_EQ(seen.states.back().ballOrientation, 9);
    EXPECT_EQ(seen.attributes.back().y0, 0.05F);
    EXPECT_EQ(step(with(&A::yaw, -0.3F)), "19");
    EXPECT_EQ(step(with(&A::yaw, 0.3F)), "22 -11:1 -10:2");

    EXPECT_EQ(step(goodFace()), "21 -14:2");
    EXPECT_TRUE(seen.finishes.empty());
    EXPECT_EQ(step(with(&A::mouth_motion, true)), "0 -11:2");
    EXPECT_EQ(seen.finishes.size(), 1);
}

TEST_F(LivenessActions, StartAgainAfterOneFrameWithoutAFaceAResetOrAShorterList) {
    const auto reachSecondAction = [this] {
        start({{.name = "QuillBlinkLiveness"}, {.name = "MouthOpen"}});
        step(with(&A::eye_blink, true));
        ASSERT_EQ(step(goodFace()), "21 -14:1");
    };
    reachSecondAction();
    EXPECT_EQ(step({}), "1");
    EXPECT_EQ(step(with(&A::mouth_motion, true)), "11 -10:0 -14:0");

    reachSecondAction();
    engine->reset();
    EXPECT_EQ(step(goodFace()), "11 -10:0 -14:0");

    reachSecondAction();
    config.liveness_action_combination.pop_back();
    configure();
    EXPECT_EQ(step(goodFace()), "11 -10:0 -14:0");
}

TEST_F(LivenessActions, AFlashShowsOneColourAFrameAndKeepsThePlainlyLitBestFrame) {
    start({{.name = "Glimra", .collection = {"sensor"}, .color_seq = "9,51"}});
    FaceMeasurement lit = with(&A::colorWarm, 0.25F, with(&A::colorCold, 0.125F));
    EXPECT_EQ(step(lit), "12 -10:0 -14:0 -15:#808080");
    lit.attr.quality = 99;
    for (const char* color : {"808080", "808080", "808080", "808080", "FF0000", "0000FF", "808080",
                              "808080", "808080", "808080", "808080"}) {
        EXPECT_EQ(step(lit), std::string("12 -15:#") + color);
    }
    EXPECT_EQ(step(lit), "12");
    EXPECT_EQ(step(lit), "0 -11:0");

    EXPECT_THAT(deliveredFrames(), ElementsAre(1));
    std::string expected =
        "iod,brightness,colorWarm,colorCold,sensorLinearAccX,sensorLinearAccY,sensorLinearAccZ,"
        "sensorGravityX,sensorGravityY,sensorGravityZ";
    for (int frame = 0; frame < 14; ++frame) {
        expected += ";0.3,0.5,0.25,0.125,1,2,3,4,5,6";
    }
    EXPECT_EQ(seen.finishes[0].info.at("Glimra_sensor"), expected);
}

TEST_F(LivenessActions, AFlashIsCalledOffByTheThirdFrameWithoutAFace) {
    start({{.name = "QuillGlimraLiveness"}});
    step(goodFace());
    EXPECT_EQ(step({}), "1");
    EXPECT_EQ(step({}), "1");
    EXPECT_EQ(step({}), "1 -16:0");
    EXPECT_EQ(step(goodFace()), "12 -10:0 -14:0 -15:#808080");
}

TEST_F(LivenessActions, ScaleSendsANearFaceAwayAndDeliversTheFrameThatObeys) {
    start({{.name = "Scale"}});
    EXPECT_EQ(step(at(0.3F)), "3 -10:0 -14:0");
    ASSERT_EQ(seen.states.size(), 2);
    EXPECT_EQ(seen.states[0].message, NoFace);
    EXPECT_EQ(seen.states[1].iod_ui, LYScaleHint::MoveAway);

    EXPECT_EQ(step(at(0.29F)), "3");
    EXPECT_EQ(seen.states.back().iod_ui, LYScaleHint::MoveAway);
    EXPECT_EQ(step(at(0.27F)), "1");
    EXPECT_EQ(step(at(0.27F)), "0 -11:0");
    EXPECT_THAT(deliveredFrames(), ElementsAre(3));
}

TEST_F(LivenessActions, ScaleCallsAFarFaceCloserAndStartsOverWhenItIsLost) {
    start({{.name = "Scale"}});
    EXPECT_EQ(step(at(0.2F)), "2 -10:0 -14:0");
    EXPECT_EQ(seen.states.back().iod_ui, LYScaleHint::MoveCloser);
    EXPECT_EQ(step(at(0.21F)), "2");
    EXPECT_EQ(step({}), "1 -16:0");
    EXPECT_EQ(seen.states.back().iod_ui, LYScaleHint::None);
    EXPECT_EQ(step(at(0.4F)), "3 -10:0 -14:0");
}

TEST_F(LivenessActions, AnUnknownOneNeverCompletes) {
    start({{.name = "blink"}});
    step(goodFace());
    letStackTimePass();
    EXPECT_EQ(step(with(&A::eye_blink, true, with(&A::mouth_motion, true))), "1");
}

TEST(HeadMove, ProgressAndPromptFollowTheClockFace) {
    struct Case {
        int direction;
        float pitch;
        float yaw;
        float progress;
        int message;
    };
    const Case cases[] = {
        {0, -0.13F, 0, 1, 13},
        {0, 0.13F, 0, 0, 13},
        {6, 0.065F, 0, 0.5F, 17},
        {6, -0.2F, 0, 0, 17},
        {3, 0, -0.075F, 0.5F, 15},
        {3, 0, 0.3F, 0, 15},
        {9, 0, 0.3F, 1, 19},
        {9, 0, -0.3F, 0, 19},
        {1, -0.065F, 0.075F, 0.5F, 14},
        {1, 0.2F, 0.2F, 0, 14},
        {4, 0.065F, 0.075F, 0.5F, 16},
        {4, -0.2F, 0.2F, 0, 16},
        {7, -0.065F, 0.075F, 0.5F, 18},
        {7, -0.2F, -0.2F, 0, 18},
        {10, -0.065F, -0.075F, 0.5F, 20},
        {10, 0.2F, -0.2F, 0, 20},
        {2, -0.065F, 0, 0.5F, 17},
        {8, 0.065F, 0, 0.5F, 17},
        {11, 0.2F, 0.2F, 0, 17},
        {-1, 0.2F, 0.2F, 0, 17},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.direction);
        EXPECT_FLOAT_EQ(calculateBallPercent({.yaw = example.yaw, .pitch = example.pitch},
                                             {.headMove_orientation = example.direction}),
                        example.progress);
        EXPECT_EQ(static_cast<int>(headMoveMessage(example.direction)), example.message);
    }
}

TEST(HeadMove, AThresholdOfZeroCompletesNoHeadMove) {
    const LYLiveness_action down{.headMove_down = 0, .headMove_orientation = 6};
    EXPECT_EQ(calculateBallPercent({.pitch = 0.001F}, down), 0);
    const LYLiveness_action up{.headMove_up = 0, .headMove_orientation = 0};
    EXPECT_EQ(calculateBallPercent({.pitch = -0.001F}, up), 0);
}

TEST(FlashColours, AreReadLikeCIntegersModulo26) {
    const std::vector<std::string> colors =
        generateColorVector({.color_seq = "2, 30,14x,,-1,red,16,20,24,"});
    EXPECT_THAT(
        std::vector(colors.begin() + 5, colors.end() - 5),
        ElementsAre("#FFFF00", "#FFFFFF", "#FF00FF", "", "", "", "#000000", "#00FF00", "#00FFFF"));
}

} // namespace
} // namespace kestova::test
