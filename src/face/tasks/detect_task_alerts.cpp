// What the detect task asks the user, and how it lights their face.

#include "core/theme/mosaic_config.h"
#include "face/pipe_keys.h"
#include "face/tasks/detect_task.h"
#include "face/tasks/scenes.h"
#include "platform/devices/display.h"
#include "platform/runtime/literals.h"

#include <algorithm>

namespace kestova {
namespace {

constexpr QLatin1StringView kShowExitDialogKey{"show_exit_dialog"};

constexpr double kFullLight = 255;
/// A darker screen jumps to this, and ramps from there.
constexpr double kRampFloor = 0.5;
constexpr double kRampStep = 0.03;
constexpr auto kRampInterval = 20ms;

} // namespace

void NVXLynraDetectTask::interrupt(NVXEventType cause) {
    isTaskPause_ = true;
    pauseTimerAndServices();
    if (!hasRetriesLeft()) {
        popRetryLimit(face_scene::kRetryLimit);
        addAlertAppearMonitor(face_scene::kRetryLimit);
    } else if (cause == NVXEventType::GlobalTimeout) {
        popRetryQuestion(faceTips().timeoutAlert, face_scene::kTimeout);
        addAlertAppearMonitor(face_scene::kTimeout);
    } else {
        popRetryQuestion(faceTips().interruptAlert, face_scene::kSystemInterrupt);
        addAlertAppearMonitor(face_scene::kSystemInterrupt);
    }
}

void NVXLynraDetectTask::onButtonCancel() {
    isTaskPause_ = true;
    brightnessTimer_.stop();
    if (isUploading_ || isFinished()) {
        return;
    }
    pauseTimerAndServices();

    const bool mayStay = hasRetriesLeft();
    const NVXLynraAlertConfig& config = mayStay ? faceTips().exitAlert : faceTips().limitAlert;
    if (!KSVMosaicConfig::current()->boolValueWithKey(kShowExitDialogKey)) {
        handleExitActionWithScene({}, mayStay ? config.leftButtonText : config.rightButtonText,
                                  config.returnCode);
    } else if (mayStay) {
        popRetryQuestion(config, face_scene::kBack);
    } else {
        popRetryLimit(face_scene::kRetryLimit);
    }
    addAlertAppearMonitor(mayStay ? face_scene::kBack : face_scene::kRetryLimit);
}

void NVXLynraDetectTask::popLoadAlgorithmFail() {
    popSystemError(face_scene::kLoadAlgorithmError);
    addAlertAppearMonitor(face_scene::kLoadAlgorithmError);
}

void NVXLynraDetectTask::popSystemError(const QString& scene) {
    popNotice(faceTips().systemErrorAlert, scene);
}

void NVXLynraDetectTask::popCameraInitFailed() {
    popNotice(faceTips().unsurpportAlert, face_scene::kNoCamera);
}

// A notice has one line, which its configuration calls the title.
void NVXLynraDetectTask::popNotice(const NVXLynraAlertConfig& config, const QString& scene) {
    displayAlertViewWithTitle({}, config.title,
                              exitButton(scene, config.rightButtonText, config.returnCode), {},
                              recordingChoice(scene, {config.rightButtonText}));
}

void NVXLynraDetectTask::adjustScreenBrightness() {
    const double target = std::min(static_cast<double>(ruxConfig().coll.light) / kFullLight, 1.0);
    if (const double current = screenBrightness(); target > current && current <= kRampFloor) {
        setScreenBrightness(std::min(target, kRampFloor));
    }
    brightnessTimer_.startRepeating(kRampInterval, weakly(this, [this, target] {
                                        adjustScreenBrightnessWithAnimated(target);
                                    }));
}

void NVXLynraDetectTask::adjustScreenBrightnessWithAnimated(double target) {
    if (const double current = screenBrightness(); current < target) {
        setScreenBrightness(std::min(current + kRampStep, target));
    }
    if (screenBrightness() >= target) {
        brightnessTimer_.stop();
    }
}

void NVXLynraDetectTask::resetScreenBrightness() {
    brightnessTimer_.stop();
    if (const auto brightness = pipeInfo()->get<double>(face_pipe::kBrightness)) {
        setScreenBrightness(*brightness);
    }
}

} // namespace kestova
