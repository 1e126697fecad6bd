/*
 * Chooses which camera frames a capture keeps: the one of best quality, those at the extremes of
 * distance, and the one with the eyes most nearly shut. Each offer compares the frame with the one
 * held and copies it only if it wins.
 */
#include "engine/face/frame_caches.h"

namespace kestova {

bool CachedFrame::store(const LYFrame& frame, const LYFaceAttr& attr) {
    if (frame.type != LYFrameType::Camera) {
        return false;
    }
    info_ = {frame.clone(), attr};
    return true;
}

void BestFrame::offer(const LYFrame& frame, const LYFaceAttr& attr) {
    if (empty() || attr.quality > info().attr.quality) {
        store(frame, attr);
    }
}

void DistanceFrame::offer(const LYFrame& frame, const LYFaceAttr& attr, float iod) {
    const bool goesFurther = extreme_ == Extreme::Far ? iod < iod_ : iod > iod_;
    // The distance moves only with a stored frame, so a frame refused for its type cannot raise
    // the bar.
    if ((empty() || goesFurther) && store(frame, attr)) {
        iod_ = iod;
    }
}

void EyeCloseFrame::offer(const LYFrame& frame, const LYFaceAttr& attr, const LYConfig& config) {
    const bool leftClosed = attr.left_eye_blink_ratio < config.blink_openness;
    const bool rightClosed = attr.right_eye_blink_ratio < config.blink_openness;
    if (!leftClosed && !rightClosed) {
        return;
    }

    const bool lidsMeet = attr.leftEyeOpenScoreAux < config.blink_openness_threshold_aux &&
                          attr.rightEyeOpenScoreAux < config.blink_openness_threshold_aux;
    const float eyes = attr.left_eye_blink_ratio + attr.right_eye_blink_ratio;
    // The first closed frame replaces a half-closed one whatever its quality; from then on only
    // better quality wins, and half-closed frames are ignored.
    if ((leftClosed && rightClosed) || lidsMeet) {
        if ((!closedFound_ || attr.quality > info().attr.quality) && store(frame, attr)) {
            closedFound_ = true;
        }
    } else if (!closedFound_ && eyes < narrowestEyes_ && store(frame, attr)) {
        narrowestEyes_ = eyes;
    }
}

void EyeCloseFrame::clear() {
    CachedFrame::clear();
    closedFound_ = false;
}

} // namespace kestova
