#pragma once

#include "engine/records/document_records.h"
#include "engine/records/face_records.h"

#include <string>
#include <utility>
#include <vector>

namespace kestova::test {

struct EventRecorder {
    std::vector<std::pair<LYEventCode, std::string>> events;

    std::vector<std::string> textsOf(LYEventCode code) const;
    /// The events of the liveness actions since the last call, as in "-10:0 -14:0".
    std::string takeActionEvents();
};

/// Keeps what a face engine reports. It is the context for `kCallbacks`.
struct FaceRecorder : EventRecorder {
    struct Finish {
        LYResultCode result;
        std::vector<LYFaceInfo> frames;
        LYFinishInfo info;

        std::vector<std::string> labels() const;
    };

    static const LynraCallback kCallbacks;

    std::vector<LYFaceState> states;
    std::vector<LYFaceAttr> attributes;
    std::vector<Finish> finishes;
};

/// Keeps what a document engine reports. It is the context for `kCallbacks`.
struct DocRecorder : EventRecorder {
    static const LynraDocCallback kCallbacks;

    std::vector<LYDocState> states;
    std::vector<LYDocAttr> attributes;
    std::vector<LYDocInfo> finishes;
};

} // namespace kestova::test
