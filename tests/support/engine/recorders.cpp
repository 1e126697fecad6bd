/*
 * Connects the engines' callbacks to recorder objects: an engine hands back an untyped context
 * pointer, and each callback casts it to its recorder and appends what it was given. The templates
 * serve both recorders, so a callback table must be paired with a context of its own recorder
 * type. Tests then read the lists, or ask for a filtered view of the events.
 */
#include "support/engine/recorders.h"

#include "engine/support/text.h"

namespace kestova::test {
namespace {

template <typename Recorder>
void recordEvent(void* context, LYEventCode code, const char* text, const char*, std::int32_t) {
    // The text is copied into a string, so it need not outlive the call, but it must not be null.
    static_cast<Recorder*>(context)->events.emplace_back(code, text);
}

template <typename Recorder, typename State, typename Attr>
void recordUpdate(void* context, const State& state, const Attr& attr) {
    // Both lists grow together, so equal indexes belong to the same update.
    static_cast<Recorder*>(context)->states.push_back(state);
    static_cast<Recorder*>(context)->attributes.push_back(attr);
}

} // namespace

std::vector<std::string> EventRecorder::textsOf(LYEventCode code) const {
    std::vector<std::string> texts;
    for (const auto& [eventCode, text] : events) {
        if (eventCode == code) {
            texts.push_back(text);
        }
    }
    return texts;
}

std::string EventRecorder::takeActionEvents() {
    std::string all;
    // The exchange empties the list as it is read. Attribute events are left out of the text but
    // removed all the same, so textsOf() finds none of them afterwards.
    for (const auto& [code, text] : std::exchange(events, {})) {
        if (code != LYEventCode::AttributeLog && code != LYEventCode::AttributeLogKeys) {
            all += concat(all.empty() ? "" : " ", static_cast<int>(code), ":", text);
        }
    }
    return all;
}

std::vector<std::string> FaceRecorder::Finish::labels() const {
    std::vector<std::string> labels;
    for (const LYFaceInfo& frame : frames) {
        labels.push_back(frame.attr.kind);
    }
    return labels;
}

const LynraCallback FaceRecorder::kCallbacks{
    [](void* context, LYResultCode result, const std::vector<LYFaceInfo>& frames,
       const LYFinishInfo& info) {
        static_cast<FaceRecorder*>(context)->finishes.push_back({result, frames, info});
    },
    recordUpdate<FaceRecorder>,
    recordEvent<FaceRecorder>,
};

const LynraDocCallback DocRecorder::kCallbacks{
    [](void* context, LYResultCode, const LYDocInfo& document) {
        // The result code is not kept here, unlike in the face recorder.
        static_cast<DocRecorder*>(context)->finishes.push_back(document);
    },
    recordUpdate<DocRecorder>,
    recordEvent<DocRecorder>,
};

} // namespace kestova::test
