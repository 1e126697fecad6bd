// Painted frames through the flat interface, the card detector and a real net.

#include "engine/lynra.h"
#include "support/engine/engine_clock.h"
#include "support/engine/net_builder.h"
#include "support/engine/recorders.h"
#include "support/engine/tiny_model.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <limits>

namespace kestova::test {
namespace {

using enum LYDocMessage;
using testing::FloatNear;
using testing::Pointwise;

// The corners are x and y pairs in fractions of the frame, clockwise from the top left.
constexpr LYQuad kWholeFrame{0, 0, 1, 0, 1, 1, 0, 1};

// Turns the card's pixel box into the form in which the engine reports corners: x over the width,
// y over the height, in the same clockwise order. The order matters because the points are
// compared pair by pair.
LYQuad outlineOf(const CardScene& scene) {
    const auto x = [&scene](int pixel) {
        return static_cast<float>(pixel) / static_cast<float>(scene.width);
    };
    const auto y = [&scene](int pixel) {
        return static_cast<float>(pixel) / static_cast<float>(scene.height);
    };
    const auto [x1, y1, x2, y2] = scene.card;
    return {x(x1), y(y1), x(x2), y(y1), x(x2), y(y2), x(x1), y(y2)};
}

class DocumentInterface : public testing::Test {
protected:
    // The body runs before the members are destroyed, so the clock and the recorder are still
    // alive while the engine is released.
    ~DocumentInterface() override { ly_doc_release(engine); }

    // The old engine is released before ly_doc_init overwrites the handle, which would otherwise
    // be lost. The configuration follows even when loading failed, because some tests go on to
    // show frames to such an engine. The result of the loading is returned for the test to check.
    int start(const Bytes& modelFile = writeModelFile(tinyNets())) {
        ly_doc_release(engine);
        seen = {};
        const int loaded = ly_doc_init(modelFile, &engine);
        ly_doc_config(engine, &DocRecorder::kCallbacks, &seen, config);
        return loaded;
    }

    // Frames are 200 ms apart, so six of them span 1000 ms. The message is that of the last state
    // recorded, so at least one state must have arrived since start().
    LYDocMessage show(const LYFrame& frame, int times = 1) {
        for (int i = 0; i < times; ++i) {
            clock.advance(200);
            ly_doc_process_image(engine, frame);
        }
        return seen.states.back().messageCode;
    }

    ManualEngineClock clock;
    LYDocConfig config{.subType = "docimage",
                       .captureMode = LYCaptureMode::Tracking,
                       .corners = kWholeFrame,
                       .blurMin = 0.6F};
    LYDocHandle engine = nullptr;
    DocRecorder seen;
};

TEST_F(DocumentInterface, ASteadyCardFinishesWithItsSharpestFrame) {
    ASSERT_EQ(start(), 1);
    const LYFrame sharpest = paint(CardScene{.contrast = 80});
    EXPECT_EQ(show(paint(CardScene{})), Blurred)
        << "sharpness is measured from the second frame on";
    EXPECT_EQ(show(paint(CardScene{}), 2), Passed);
    show(sharpest);
    // The run starts with the second frame, the first that passes. The last of these three comes
    // exactly 1000 ms after it, so nothing is delivered until one more frame has been shown.
    show(paint(CardScene{}), 3);
    EXPECT_TRUE(seen.finishes.empty());
    show(paint(CardScene{}));

    ASSERT_EQ(seen.finishes.size(), 1);
    const LYFrame& result = seen.finishes[0].frame;
    // The pointer differs while the bytes are equal: the engine kept its own copy of the frame
    // with contrast 80, although four frames came after it.
    EXPECT_NE(result.data, sharpest.data);
    EXPECT_TRUE(std::equal(result.data, result.data + result.dataLen, sharpest.data,
                           sharpest.data + sharpest.dataLen));
}

TEST_F(DocumentInterface, GivesTheCornersInTheUprightFrameForEveryRotationAndRegion) {
    const CardScene scene{.card = {120, 180, 400, 360}};
    // The second region is only part of the frame but contains the whole card. The expected
    // corners are the same for both, which shows that they are fractions of the frame and not of
    // the region.
    for (const LYQuad& region :
         {kWholeFrame, LYQuad{0.1F, 0.15F, 1, 0.15F, 1, 0.75F, 0.1F, 0.75F}}) {
        for (const int rotation : {0, 90, 180, 270}) {
            config.corners = region;
            ASSERT_EQ(start(), 1);
            show(storedWithRotation(paint(scene), rotation), 3);
            // The tolerance of 0.012 is about 6 pixels across a width of 480 and 8 pixels down a
            // height of 640.
            EXPECT_THAT(seen.states.back().points, Pointwise(FloatNear(0.012F), outlineOf(scene)))
                << rotation;
        }
    }
}

TEST_F(DocumentInterface, SaysWhatIsWrongWithTheCard) {
    config.reflectionMin = 0.9F;
    const std::pair<CardScene, LYDocMessage> cases[] = {
        {{.card = {}}, NoDocument},
        {{.card = {180, 280, 300, 360}}, TooFar},
        {{.card = {30, 150, 450, 490}}, TooNear},
        {{.contrast = 0}, Blurred},
        {{.contrast = 130}, Reflection},
    };
    for (const auto& [scene, message] : cases) {
        ASSERT_EQ(start(), 1);
        // Sharpness is missing on the first frame after a start, so a single frame would read
        // Blurred whatever the scene. A fresh start for each scene keeps the card before it out of
        // the result.
        EXPECT_EQ(show(paint(scene), 3), message);
    }
}

TEST_F(DocumentInterface, AMovingCardCountsAsBlurredAndALostOneIsFoundAgain) {
    ASSERT_EQ(start(), 1);
    ASSERT_EQ(show(paint(CardScene{}), 3), Passed);
    EXPECT_EQ(show(paint(CardScene{.card = {95, 230, 415, 430}})), Blurred);
    // A moved card is given this fixed low blur, below the blurMin of 0.6, in place of a measured
    // one.
    EXPECT_FLOAT_EQ(seen.attributes.back().blur, 0.01F);

    EXPECT_EQ(show(paint(CardScene{.card = {}})), NoDocument);
    EXPECT_THAT(seen.states.back().points, testing::Each(0));
    // After the loss the corners are back to zero and the first frame with a card has nothing to
    // be compared with, so two frames are needed.
    EXPECT_EQ(show(paint(CardScene{}), 2), Passed);
}

TEST_F(DocumentInterface, ThePortraitIsJudgedOnTheMeanOfTheLastFrames) {
    // Sees a card everywhere, and a portrait while the crop is light.
    ModelNets nets = tinyNets();
    nets.card = NetBuilder()
                    .globalMeanPool(0, 1)
                    .split(1, {2, 3, 4})
                    .dense(2, 88, Floats(3 * 3), {0, 0, 1})
                    .dense(3, 89, Floats(8 * 3), {32, 32, 224, 32, 224, 224, 32, 224})
                    .dense(4, 91, {0, 0, 0, 0, 100, 0}, {0, -40}, {{9, 4}})
                    .build();
    config.checkFace = 1;
    ASSERT_EQ(start(writeModelFile(nets)), 1);
    const LYFrame front = paint(CardScene{.card = {0, 0, 480, 640}});
    const LYFrame back = paint(CardScene{.card = {}});

    // The steps place the limit for the mean between 6 of 8, which is 0.75, and 9 of 11, which is
    // about 0.82.
    show(front, 6);
    EXPECT_NE(show(back), WrongSide) << "six of seven";
    EXPECT_EQ(show(back), WrongSide) << "six of eight";
    EXPECT_NE(show(front, 3), WrongSide) << "nine of eleven, which then count as one";
    EXPECT_EQ(show(back), WrongSide) << "one of two";
}

TEST_F(DocumentInterface, LogsTheRegionInFractionsOfTheFrame) {
    config.pageNo = 2;
    ASSERT_EQ(start(), 1);
    show(paint(CardScene{.card = {}}));
    show(paint(CardScene{}));
    EXPECT_THAT(
        seen.textsOf(LYEventCode::AttributeLog).back(),
        testing::StartsWith("8;|1,0,480,640,2,0.00,0.00,1.00,0.00,1.00,1.00,0.00,1.00,0.17,0.34,"));
}

TEST_F(DocumentInterface, FindsNoCardInAnEmptyRegionOrABadFrame) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The regions are a single point, a line without height, one wholly outside the frame and one
    // of NaN. None of them leaves an area to search.
    for (const LYQuad& region :
         {LYQuad{}, LYQuad{0, 0.5F, 1, 0.5F, 1, 0.5F, 0, 0.5F}, LYQuad{2, 2, 3, 2, 3, 3, 2, 3},
          LYQuad{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}}) {
        config.corners = region;
        ASSERT_EQ(start(), 1);
        EXPECT_EQ(show(paint(CardScene{}), 2), NoDocument);
    }

    config.corners = kWholeFrame;
    ASSERT_EQ(start(), 1);
    LYFrame skewed = paint(CardScene{});
    skewed.rotation = 45;
    for (const LYFrame& frame : {LYFrame{}, skewed, paint(CardScene{.width = 3, .height = 3})}) {
        // A passing card comes before each bad frame, so NoDocument proves that the engine does
        // not repeat its last result. It also shows that the engine recovers from the bad frame
        // before.
        ASSERT_EQ(show(paint(CardScene{}), 3), Passed);
        EXPECT_EQ(show(frame), NoDocument);
    }
}

TEST_F(DocumentInterface, ABrokenModelOrNetPassesNoCard) {
    for (const Bytes& file :
         {Bytes{}, writeContainer({}), writeContainer({{"kcard.model", Bytes(40, 1)}})}) {
        EXPECT_EQ(start(file), 0);
        EXPECT_EQ(show(paint(CardScene{}), 2), NoDocument);
    }
    // These nets load, but their corners cannot be used: one value too few, finite values too
    // large to be scaled, and infinity.
    for (const Floats& corners :
         {Floats(7), Floats(8, 3e38F), Floats(8, std::numeric_limits<float>::infinity())}) {
        ModelNets nets = tinyNets();
        nets.card = constantNet(3, {{88, {0, 0, 1}}, {89, corners}, {91, {0, 1}}});
        EXPECT_EQ(start(writeModelFile(nets)), 1);
        EXPECT_EQ(show(paint(CardScene{}), 2), NoDocument);
    }
}

TEST_F(DocumentInterface, TheSimpleScanNeedsNoModelAndFinishesOnceOnFourEdges) {
    config.captureMode = LYCaptureMode::SimpleScan;
    config.corners = outlineOf({});
    config.thickness = 10;
    config.boundaryThreshold = 0.6F;
    start(Bytes{});

    // With one side off its expected place only three edges are found, and ten frames of that are
    // not enough to finish. The four flags are added up because the rotation decides which of them
    // stays false.
    show(storedWithRotation(paint(CardScene{.card = {80, 150, 400, 420}, .contrast = 0}), 90), 10);
    EXPECT_TRUE(seen.finishes.empty());
    const LYDocState state = seen.states.back();
    EXPECT_EQ(state.top + state.right + state.bottom + state.left, 3);

    show(storedWithRotation(paint(CardScene{}), 90), 10);
    // Ten good frames give one result: once the scan has finished, the engine refuses further
    // frames, as the next check shows.
    EXPECT_EQ(seen.finishes.size(), 1);
    EXPECT_EQ(ly_doc_process_image(engine, paint(CardScene{})), 0);
}

} // namespace
} // namespace kestova::test
