#include "engine/face/sensor_log.h"

#include "engine/support/text.h"

namespace kestova {
namespace {

constexpr std::string_view kColumns =
    "iod,brightness,colorWarm,colorCold,sensorLinearAccX,sensorLinearAccY,sensorLinearAccZ,"
    "sensorGravityX,sensorGravityY,sensorGravityZ;";

} // namespace

void SensorLog::startAction(const LYLiveness_action& action) {
    action_.reset();
    if (contains(action.collection, kActionCollectsSensor)) {
        action_ = action.name;
        lines_[action.name].clear();
    }
}

void SensorLog::record(const LYFrame& frame, const LYFaceAttr& attr, float iod) {
    if (!action_) {
        return;
    }
    lines_[*action_].push_back(concat(formatGeneral(iod), ",", formatGeneral(attr.brightness), ",",
                                      formatGeneral(attr.colorWarm), ",",
                                      formatGeneral(attr.colorCold), ",", frame.name));
}

void SensorLog::addTo(LYFinishInfo& info) const {
    for (const auto& [action, lines] : lines_) {
        std::string text(kColumns);
        for (const std::string& line : lines) {
            text += concat(&line == &lines.front() ? "" : ";", line);
        }
        info[concat(action, kFinishSensorSuffix)] = text;
    }
}

} // namespace kestova
