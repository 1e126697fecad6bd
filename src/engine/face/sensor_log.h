#pragma once

#include "engine/records/face_records.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestova {

/// A line per frame of the light on the face and the device's motion, for the actions that ask.
class SensorLog {
public:
    /// Follows `action` from now on, with no lines yet, if it collects them; else follows none.
    void startAction(const LYLiveness_action& action);

    void record(const LYFrame& frame, const LYFaceAttr& attr, float iod);

    /// Drops the lines, but goes on following the action.
    void clear() { lines_.clear(); }

    /// Adds one entry per action.
    void addTo(LYFinishInfo& info) const;

private:
    std::optional<std::string> action_;
    std::map<std::string, std::vector<std::string>> lines_;
};

} // namespace kestova
