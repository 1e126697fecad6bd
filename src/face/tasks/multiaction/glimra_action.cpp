/*
 * Paints the screen in each colour that the engine sends and records one camera frame for it. The
 * two threads meet in a flag: the main thread raises it after painting, and the camera's queue
 * lowers it with the next frame. The camera is locked and the stored metadata cleared at the
 * start; completion, a reset event and a reset of the action all paint the screen white and unlock
 * the camera.
 */
#include "face/tasks/multiaction/glimra_action.h"

#include "core/log/debug_log.h"
#include "core/settings/mutable_setting.h"
#include "core/util/utils.h"
#include "face/monitor_records.h"
#include "platform/runtime/literals.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kCenterOfPicture{"{0.5, 0.5}"};

// The build's version stands for its date and time, so that the build can be reproduced.
void traceReset(int line) {
    const QString stamp = KestovaMutableSetting::getInstance().solvoBuildVersion();
    NVXLogMonitor::sharedInstance().write(
        u"[KESTOVA]:FullMultiAction: Glimra Action reset, function:-[GlimraAction reset], "
        u"file:%1, line:%2, date:%3, time:%3\n"_s.arg(QLatin1StringView(__FILE_NAME__),
                                                      QString::number(line), stamp));
}

} // namespace

void GlimraAction::triggerEvent(LYEventCode code, const QString& withMessage, const QVariantMap&) {
    switch (code) {
    case LYEventCode::ActionStarted:
        lockCamera();
        // Makes the first frame under the new lock supply the metadata, instead of keeping that of
        // an earlier flash.
        meta_.set(std::nullopt);
        break;
    case LYEventCode::ShowColor:
        flash(withMessage);
        break;
    case LYEventCode::ActionReset:
        // Only the engine's reset event aborts the movie; the action's own reset leaves it alone.
        videoWriter().abort();
        endFlash();
        break;
    case LYEventCode::ActionCompleted:
        endFlash();
        addMonitor(face_record::kGlimraDetectEnd);
        break;
    default:
        break;
    }
}

void GlimraAction::cameraControllerCaptureOutput(const CameraFrame& frame) {
    // Reading and clearing in one step lets a raised flag claim a single frame; the others are
    // dropped.
    if (!needAddFrame_.exchange(false)) {
        return;
    }
    std::optional<QVariantMap> meta = meta_.get();
    if (!meta) {
        meta = extractFrameMetadata(frame);
        meta_.set(meta);
    }
    // The first recorded frame is glimra_0, the next glimra_1. A new start does not set the count
    // back, so names do not repeat within one action object.
    record(frame.image, *meta, u"glimra_%1"_s.arg(currentFrameCount_++));
}

void GlimraAction::reset() {
    traceReset(__LINE__);
    endFlash();
}

void GlimraAction::flash(const QString& color) {
    faceTipsManager().updateFaceTips();
    paintScreen(NVXUtils::colorFromString(color));
    needAddFrame_ = true;
    addMonitor(face_record::kGlimraDetectStart, QVariantMap{{u"glimraColor"_s, color}});
}

void GlimraAction::endFlash() {
    paintScreen(Qt::white);
    unlockCamera();
}

void GlimraAction::paintScreen(const QColor& color) {
    if (HXECircularView* view = circularView()) {
        view->changeBackGroudColor(color);
    }
}

void GlimraAction::lockCamera() {
    cameraService()->lockWhiteBalanceAndExposure();
    cameraService()->lockFocus();
}

void GlimraAction::unlockCamera() {
    cameraService()->unlockWhiteBalanceAndExposure();
    cameraService()->changeConfiguration(KestovaCameraConfigKeyFocusPointOfInterest,
                                         kCenterOfPicture);
}

} // namespace kestova
