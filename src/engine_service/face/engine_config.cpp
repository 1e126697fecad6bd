#include "engine_service/face/engine_config.h"

namespace kestova {
namespace {

constexpr std::pair<float LYConfig::*, QString LynraFaceAlgConfig::*> kThresholds[] = {
    {&LYConfig::stack_time, &LynraFaceAlgConfig::stack_time},
    {&LYConfig::blink_openness, &LynraFaceAlgConfig::blink_openness},
    {&LYConfig::diff_threshold, &LynraFaceAlgConfig::diff_threshold},
    {&LYConfig::eye_openness, &LynraFaceAlgConfig::eye_openness},
    {&LYConfig::pose_pitch, &LynraFaceAlgConfig::pose_pitch},
    {&LYConfig::pose_yaw, &LynraFaceAlgConfig::pose_yaw},
    {&LYConfig::pose_gaussian, &LynraFaceAlgConfig::pose_gaussian},
    {&LYConfig::pose_motion, &LynraFaceAlgConfig::pose_motion},
    {&LYConfig::pose_pitchMin, &LynraFaceAlgConfig::pose_pitchMin},
    {&LYConfig::pose_rectwidth, &LynraFaceAlgConfig::pose_rectwidth},
    {&LYConfig::pose_integrity, &LynraFaceAlgConfig::pose_integrity},
    {&LYConfig::pose_yawMin, &LynraFaceAlgConfig::pose_yawMin},
    {&LYConfig::min_iod, &LynraFaceAlgConfig::min_iod},
    {&LYConfig::max_iod, &LynraFaceAlgConfig::max_iod},
    {&LYConfig::blink_openness_threshold_aux, &LynraFaceAlgConfig::blink_openness_threshold_aux},
    {&LYConfig::blink_diff_threshold_aux, &LynraFaceAlgConfig::blink_diff_threshold_aux},
    {&LYConfig::quality_stability_threshold, &LynraFaceAlgConfig::quality_stability_threshold},
    {&LYConfig::quality_min_quality, &LynraFaceAlgConfig::quality_min_quality},
    {&LYConfig::eye_occlusion_score_threshold, &LynraFaceAlgConfig::eye_occlusion_score_threshold},
    {&LYConfig::pts_occ_num_threshold, &LynraFaceAlgConfig::pts_occ_num_threshold},
    {&LYConfig::face_confidence_threshold, &LynraFaceAlgConfig::face_confidence_threshold},
};

/// An entry of "liveness_action_combination" has these under "config".
struct ActionSettings : LYLiveness_action {
    QVariantList colors;

    static constexpr auto fields() {
        using Self = ActionSettings;
        return std::tuple{
            field("headMove_left", &Self::headMove_left),
            field("headMove_right", &Self::headMove_right),
            field("headMove_down", &Self::headMove_down),
            field("headMove_up", &Self::headMove_up),
            field("headMove_orientation", &Self::headMove_orientation),
            field("mouthOpen_open", &Self::mouthOpen_open),
            field("mouthOpen_diff", &Self::mouthOpen_diff),
            field("middle_iod", &Self::middle_iod),
            field("margin_iod", &Self::margin_iod),
            field("color_seq", &Self::colors),
        };
    }
};

struct ActionEntry {
    int index = 0;
    QString name;
    QVariantList collection;
    ActionSettings config;

    static constexpr auto fields() {
        using Self = ActionEntry;
        return std::tuple{field("index", &Self::index), field("name", &Self::name),
                          field("collection", &Self::collection), field("config", &Self::config)};
    }
};

/// Numbers count as their texts; other entries are skipped.
std::vector<std::string> textsOf(const QVariantList& list) {
    std::vector<std::string> texts;
    for (const QVariant& entry : list) {
        if (const auto text = textOrNumberValue(entry)) {
            texts.push_back(text->toStdString());
        }
    }
    return texts;
}

/// Empty entries at the front leave no separator behind.
std::string joined(const QVariantList& list, char separator) {
    std::string result;
    for (const std::string& text : textsOf(list)) {
        if (!result.empty()) {
            result += separator;
        }
        result += text;
    }
    return result;
}

LYLiveness_action actionOf(const QVariantMap& dictionary) {
    const auto entry = NVXLoadFromDict<ActionEntry>(dictionary);
    LYLiveness_action action = entry.config;
    action.index = entry.index;
    action.name = entry.name.toStdString();
    action.collection = textsOf(entry.collection);
    action.color_seq = joined(entry.config.colors, ',');
    return action;
}

/// A server that names no brightness leaves the engine to judge the light.
std::optional<float> lightOf(const LynraFaceAlgConfig& algorithm) {
    if (algorithm.pose_light.isEmpty()) {
        return std::nullopt;
    }
    return leadingFloat(algorithm.pose_light);
}

void applyThresholdOverrides(const LynraFaceAlgConfig& algorithm, LYConfig& config) {
    for (const std::string& name : textsOf(algorithm.liveness_combination)) {
        const QVariantList numbers =
            listValue(algorithm.threshold.value(QString::fromStdString(name)))
                .value_or(QVariantList());
        const bool isBlink = name == kLivenessKfaceBlink || name == kLivenessQuillBlink;
        if (name == kLivenessPrism && !numbers.isEmpty()) {
            config.prism_liveness_threshold = floatValue(numbers[0]);
        } else if (isBlink && numbers.size() == 2) {
            config.blink_openness = floatValue(numbers[0]);
            config.diff_threshold = floatValue(numbers[1]);
        }
    }
}

} // namespace

LYConfig engineConfigOf(const LynraFaceConfig& faceConfig) {
    const std::optional<LynraFaceAlgConfig>& algorithm = faceConfig.algConfig;
    LYConfig config;
    config.collection = joined(faceConfig.uploadConfig.collection, '#');
    config.liveness_combination = algorithm ? joined(algorithm->liveness_combination, '#') : "";
    config.ui_type = faceConfig.ui_type;
    for (const auto& [number, text] : kThresholds) {
        config.*number = algorithm ? leadingFloat(*algorithm.*text) : 0;
    }
    config.pose_light = algorithm ? lightOf(*algorithm) : std::optional<float>(0);
    if (!algorithm) {
        return config;
    }

    for (const QVariant& entry : algorithm->liveness_action_combination) {
        if (const auto dictionary = dictionaryValue(entry)) {
            config.liveness_action_combination.push_back(actionOf(*dictionary));
        }
    }
    applyThresholdOverrides(*algorithm, config);
    config.data_collection = textsOf(algorithm->data_collection);
    return config;
}

} // namespace kestova
