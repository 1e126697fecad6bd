#include "engine_service/document/doc_alg_config.h"
#include "engine_service/face/engine_config.h"

#include <gmock/gmock.h>

namespace kestova {
namespace {

using testing::ElementsAre;

LynraFaceConfig faceConfig(const QByteArray& json) {
    return LynraFaceConfig(parseJsonObject(json).value());
}

TEST(FaceConfig, TheProtocolReachesTheEngineWithTextOrNumberThresholds) {
    const LYConfig config = engineConfigOf(faceConfig(R"({"ui_type": 994,
        "upload": {"collection": ["", "Pano", {}, "Nano"]},
        "algorithm": {
            "blink_openness": "0.25", "pose_yaw": 0.125, "data_collection": ["far", null],
            "liveness_combination": ["PrismLiveness", "kfaceBlinkLiveness"],
            "threshold": {"kfaceBlinkLiveness": [0.3, 0.6], "PrismLiveness": [0.7, 0]},
            "liveness_action_combination": [
                "no action",
                {"index": 2, "name": "HeadMove", "config": {"headMove_left": 0.2}},
                {"name": 7, "collection": ["sensor"], "config": {"color_seq": ["1", 2]}}]}})"));

    EXPECT_EQ(config.ui_type, 994);
    EXPECT_EQ(config.collection, "Pano#Nano");
    EXPECT_EQ(config.liveness_combination, "PrismLiveness#kfaceBlinkLiveness");
    EXPECT_THAT(config.data_collection, ElementsAre("far"));
    EXPECT_EQ(config.blink_openness, 0.3F);
    EXPECT_EQ(config.diff_threshold, 0.6F);
    EXPECT_EQ(config.prism_liveness_threshold, 0.7F);
    EXPECT_EQ(config.pose_yaw, 0.125F);
    EXPECT_EQ(config.stack_time, 3);

    ASSERT_EQ(config.liveness_action_combination.size(), 2);
    const LYLiveness_action& move = config.liveness_action_combination[0];
    const LYLiveness_action& flash = config.liveness_action_combination[1];
    EXPECT_EQ(std::tie(move.index, move.name, move.headMove_left, move.headMove_right),
              std::tuple(2, "HeadMove", 0.2F, -0.15F));
    EXPECT_EQ(std::tie(flash.index, flash.name, flash.color_seq), std::tuple(0, "7", "1,2"));
    EXPECT_THAT(flash.collection, ElementsAre("sensor"));
}

TEST(FaceConfig, WhatTheProtocolLeavesOutWipesTheDefaults) {
    const LynraFaceConfig sparse = faceConfig(R"({"algorithm": {
        "liveness_combination": ["QuillBlinkLiveness"], "blink_openness": "0.25",
        "threshold": {"QuillBlinkLiveness": [0.3, 0.6, 0.9]}}})");
    EXPECT_EQ(engineConfigOf(sparse).blink_openness, 0.25F);
    EXPECT_EQ(engineConfigOf(sparse).collection, "");
    EXPECT_FALSE(sparse.uploadConfig.desiredWidth);
    EXPECT_FALSE(sparse.uploadConfig.upload_compress_rate);

    EXPECT_EQ(engineConfigOf(faceConfig(R"({"algorithm": {}})")).liveness_combination, "");
    EXPECT_EQ(engineConfigOf(faceConfig("{}")).max_iod, 0);
    EXPECT_EQ(engineConfigOf(faceConfig("{}")).prism_liveness_threshold, 0.5F);
}

TEST(FaceConfig, ABrightnessIsTheServersOrLeftToTheEngine) {
    EXPECT_EQ(engineConfigOf(faceConfig(R"({"algorithm": {"pose_light": "0.2"}})")).pose_light,
              0.2F);
    EXPECT_EQ(engineConfigOf(faceConfig(R"({"algorithm": {"pose_light": 0.35}})")).pose_light,
              0.35F);
    EXPECT_EQ(engineConfigOf(faceConfig(R"({"algorithm": {}})")).pose_light, std::nullopt);
    EXPECT_EQ(engineConfigOf(faceConfig("{}")).pose_light, 0);
}

TEST(DocConfig, ParametersAreTruncatedAndWhatIsMissingIsZero) {
    const LynraDocAlgConfig algorithm{.algParam = {{"thickness", 3.7},
                                                   {"faceThreshold", 0.9},
                                                   {"blurMin", "0.6"},
                                                   {"corners", QVariantList{0.25, 0.5}},
                                                   {"faceroi", QRectF(10, 20, 100, 50)}}};
    const LYDocConfig config = algorithm.engineConfig();

    EXPECT_EQ(std::tie(config.thickness, config.faceThreshold, config.blurMin),
              std::tuple(3, 0, 0.6F));
    EXPECT_EQ(std::tie(config.subType, config.stackTime, config.distanceMax), std::tuple("", 0, 0));
    EXPECT_EQ(config.corners, LYQuad({0.25F, 0.5F}));
    EXPECT_EQ(std::tie(config.faceroi.right, config.faceroi.bottom), std::tuple(110, 70));
}

} // namespace
} // namespace kestova
