#include "engine/face/log_accumulator.h"

#include <array>

namespace kestova {

std::string LogAccumulator::getLogKeys() {
    return "has_face,eye_blink,eye_open,quality,yaw,pitch,roll,gaussian,motion,brightness,distance,"
           "integrity,left_eye_blink_ratio,right_eye_blink_ratio,confidence,iodRatio,stability,"
           "leftEyeOpenScoreAux,rightEyeOpenScoreAux,mouthOpenScore,pts_occ_num,leftEyeOccProb,"
           "rightEyeOccProb,p0,y0;";
}

void LogAccumulator::accumulate(const LYFaceAttr& attr) {
    if (!attr.has_face) {
        return addLine({0});
    }
    addLine({1, attr.eye_blink, attr.eye_open}, std::array{attr.quality,
                                                           attr.yaw,
                                                           attr.pitch,
                                                           attr.roll,
                                                           attr.gaussian,
                                                           attr.motion,
                                                           attr.brightness,
                                                           attr.distance,
                                                           attr.integrity,
                                                           attr.left_eye_blink_ratio,
                                                           attr.right_eye_blink_ratio,
                                                           attr.confidence,
                                                           attr.iodRatio,
                                                           attr.stability,
                                                           attr.leftEyeOpenScoreAux,
                                                           attr.rightEyeOpenScoreAux,
                                                           attr.mouthOpenScore,
                                                           attr.pts_occ_num,
                                                           attr.leftEyeOccProb,
                                                           attr.rightEyeOccProb,
                                                           attr.p0,
                                                           attr.y0});
}

} // namespace kestova
