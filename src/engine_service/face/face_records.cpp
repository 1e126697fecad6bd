#include "engine_service/face/face_records.h"

#include "engine_service/images.h"
#include "platform/runtime/values.h"

namespace kestova {

LynraFaceState LynraFaceState::from(const LYFaceState& state) {
    const bool isShown =
        state.message >= LYFaceMessage::Passed && state.message < LYFaceMessage::ActionCompleted;
    return {.message = isShown ? state.message : LYFaceMessage::NoFace,
            .staticMessage = state.staticMessage == 1 ? 1 : 0,
            .has_face = state.has_face,
            .brightness = state.brightness,
            .distance = state.distance,
            .face_in_center = state.face_in_center,
            .is_moving = state.is_moving,
            .good_quality = state.good_quality,
            .good_pitch = state.pitch_state == LYRange::Inside,
            .good_yaw = state.yaw_state == LYRange::Inside,
            .progress = state.progress,
            .ballProgress = state.ballProgress,
            .ballOrientation = state.ballOrientation,
            .iod_ui = state.iod_ui};
}

LynraFaceFrame LynraFaceFrame::from(const LYFaceInfo& info) {
    const LYFaceAttr& attr = info.attr;
    return {.image = lynra_imageWithLYFrame(info.frame),
            .attr = {.type = QString::fromStdString(attr.kind),
                     .faceRegion = {attr.left, attr.top, attr.right, attr.bottom},
                     .confidence = formatFixed(attr.confidence),
                     .quality = attr.quality}};
}

} // namespace kestova
