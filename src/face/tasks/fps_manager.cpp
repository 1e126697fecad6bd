#include "face/tasks/fps_manager.h"

#include "platform/runtime/literals.h"

namespace kestova {

void NVXLynraFpsManager::trigger() {
    if (!lynraFPSTime_) {
        lynraFPSTime_ = Clock::now();
    }
    if (!isComplete()) {
        ++fps_;
    }
}

bool NVXLynraFpsManager::isComplete() const {
    return lynraFPSTime_ && Clock::since(*lynraFPSTime_) >= 1s;
}

int NVXLynraFpsManager::algoLoadTime() const {
    return static_cast<int>((lynraFPSTime_.value_or(startTime_) - startTime_) / 1ms);
}

} // namespace kestova
