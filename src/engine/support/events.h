#pragma once

#include "engine/records/codes.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace kestova {

inline void sendEvent(LYEventHandler handler, void* context, LYEventCode code,
                      const std::string& text) {
    if (handler) {
        handler(context, code, text.c_str(), "", 0);
    }
}

/// The message code of the previous frame. All engines of a kind share one, and no reset clears
/// it: a new capture that starts with the last one's message sends no log for its first frame.
class PreviousMessage {
public:
    /// Stores `code`, and says whether it differs from the stored one.
    bool changesTo(std::int32_t code) { return code_.exchange(code) != code; }

private:
    std::atomic<std::int32_t> code_ = -1;
};

} // namespace kestova
