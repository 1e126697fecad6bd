#pragma once

#include "core/util/json_mapping.h"
#include "engine_service/upload_config.h"

#include <QVariantMap>

#include <optional>

namespace kestova {

/// The protocol's "algorithm" settings, as the server sends them. LYConfig tells their meaning;
/// `liveness_combinations` and `log_level` have none.
struct LynraFaceAlgConfig {
    QString stack_time = u"3"_s;
    QString blink_openness = u"0.2"_s;
    QString diff_threshold = u"0.5"_s;
    QString eye_openness = u"0.2"_s;
    QString pose_pitch = u"0.2"_s;
    QString pose_yaw = u"0.2"_s;
    QString pose_gaussian = u"0.15"_s;
    QString liveness_combinations = u"NoLiveness"_s;
    QString pose_motion = u"0"_s;
    QString pose_pitchMin = u"-0.2"_s;
    QString pose_rectwidth = u"0.25"_s;
    QString pose_integrity = u"0.9"_s;
    /// Empty when the server names none.
    QString pose_light;
    QString pose_yawMin = u"-0.2"_s;
    QString log_level = u"0"_s;
    QString min_iod = u"0.18"_s;
    QString max_iod = u"0.45"_s;
    QString blink_openness_threshold_aux = u"0.05"_s;
    QString blink_diff_threshold_aux = u"0.15"_s;
    QString quality_stability_threshold = u"0.01"_s;
    QString quality_min_quality = u"20"_s;
    QString eye_occlusion_score_threshold = u"0.5"_s;
    QString pts_occ_num_threshold = u"10"_s;
    QString face_confidence_threshold = u"-1"_s;

    /// Liveness names.
    QVariantList liveness_combination{u"NoLiveness"_s};
    /// A list of numbers for each liveness name.
    QVariantMap threshold{{u"NoLiveness"_s, QVariantList{0}}};
    /// A dictionary for each liveness action.
    QVariantList liveness_action_combination;
    QVariantList data_collection;

    static constexpr auto fields() {
        using Self = LynraFaceAlgConfig;
        return std::tuple{
            field("stack_time", &Self::stack_time),
            field("blink_openness", &Self::blink_openness),
            field("diff_threshold", &Self::diff_threshold),
            field("eye_openness", &Self::eye_openness),
            field("pose_pitch", &Self::pose_pitch),
            field("pose_yaw", &Self::pose_yaw),
            field("pose_gaussian", &Self::pose_gaussian),
            field("liveness_combinations", &Self::liveness_combinations),
            field("pose_motion", &Self::pose_motion),
            field("pose_pitchMin", &Self::pose_pitchMin),
            field("pose_rectwidth", &Self::pose_rectwidth),
            field("pose_integrity", &Self::pose_integrity),
            field("pose_light", &Self::pose_light),
            field("pose_yawMin", &Self::pose_yawMin),
            field("log_level", &Self::log_level),
            field("min_iod", &Self::min_iod),
            field("max_iod", &Self::max_iod),
            field("blink_openness_threshold_aux", &Self::blink_openness_threshold_aux),
            field("blink_diff_threshold_aux", &Self::blink_diff_threshold_aux),
            field("quality_stability_threshold", &Self::quality_stability_threshold),
            field("quality_min_quality", &Self::quality_min_quality),
            field("eye_occlusion_score_threshold", &Self::eye_occlusion_score_threshold),
            field("pts_occ_num_threshold", &Self::pts_occ_num_threshold),
            field("face_confidence_threshold", &Self::face_confidence_threshold),
            field("liveness_combination", &Self::liveness_combination),
            wholeField("threshold", &Self::threshold),
            field("liveness_action_combination", &Self::liveness_action_combination),
            field("data_collection", &Self::data_collection),
        };
    }
};

/// The protocol's "upload" settings. `mode` and `log_classifier` are carried but not read.
struct LynraFaceUploadConfig : LynraUploadConfig {
    LynraFaceUploadConfig();

    /// A key that `config` lacks leaves its field absent, not at its default.
    explicit LynraFaceUploadConfig(const QVariantMap& config);

    std::optional<QString> mode;
    std::optional<QString> log_classifier;
    /// The labels of the frames to collect.
    QVariantList collection;

    static constexpr auto fields() {
        using Self = LynraFaceUploadConfig;
        return std::tuple{
            field("mode", &Self::mode),
            field("log_classifier", &Self::log_classifier),
            field("collection", &Self::collection),
            field("pubKey", &Self::pubKey),
            field("upload_compress_rate", &Self::upload_compress_rate),
            field("desiredWidth", &Self::desiredWidth),
        };
    }
};

struct LynraFaceConfig {
    static constexpr QLatin1StringView kAlgorithmKey{"algorithm"};
    static constexpr QLatin1StringView kUploadKey{"upload"};
    static constexpr QLatin1StringView kUiTypeKey{"ui_type"};

    /// From a dictionary with the three keys above.
    explicit LynraFaceConfig(const QVariantMap& config);

    /// Absent without an "algorithm" dictionary; the engine then gets 0 for every threshold.
    std::optional<LynraFaceAlgConfig> algConfig;
    LynraFaceUploadConfig uploadConfig;
    int ui_type = 0;
};

} // namespace kestova
