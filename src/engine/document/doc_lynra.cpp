/*
 * Takes each frame down one of three paths, chosen from the configuration: card tracking, edge
 * scan or flash. Tracking and the edge scan report a state for each frame they process and collect
 * good frames into a run, which delivers its sharpest frame once it has lasted long enough. The
 * flash path instead waits for a suitable light spot or a timeout. `config` must supply callbacks
 * before any frame is taken, and `reset` clears the run, the flash clock and the log but keeps the
 * configuration.
 */
#include "engine/document/doc_lynra.h"

#include "engine/document/doc_state.h"
#include "engine/kdoc/edge_scan.h"
#include "engine/model/serializer.h"
#include "engine/records/image_util.h"
#include "engine/support/clock.h"
#include "engine/support/events.h"
#include "engine/support/text.h"

#include <utility>

namespace kestova {
namespace {

/// A `faceThreshold` above this switches the edge scan off, and with it every capture of the simple
/// path: no edge is found then.
constexpr float kMaxFaceThreshold = 100;

// One for the whole process, and `reset` leaves it as it is. Tracking compares each message with
// it to decide when a log is due.
constinit PreviousMessage previousMessage;

enum class Path { None, Tracking, SimpleScan, Flash };

// The same sub-type can lead elsewhere in another mode: an angle image is an edge scan under
// SimpleScan but goes to the flash path under Tracking.
Path pathOf(const LYDocConfig& config) {
    const std::string& subType = config.subType;
    switch (config.captureMode) {
    case LYCaptureMode::SimpleScan:
        if (subType == kSubTypeFlashImage) {
            return Path::Flash;
        }
        return subType == kSubTypeDocImage || subType == kSubTypeAngleImage ? Path::SimpleScan
                                                                            : Path::None;
    case LYCaptureMode::Tracking:
    case LYCaptureMode::FramedTracking:
        return subType == kSubTypeDocImage ? Path::Tracking : Path::Flash;
    }
    return Path::None;
}

} // namespace

CDocLynra::CDocLynra(std::unique_ptr<CardMeter> meter) : meter_(std::move(meter)) {}

bool CDocLynra::init(ByteView modelFile) {
    ModelEntries entries;
    return CSerializer::read(modelFile, entries) == CSerializer::Result::Success &&
           meter_->load(entries[std::string(kCardModelEntry)]);
}

// The configuration is copied, but the callbacks are kept as a pointer and must outlive their use
// here. A null pointer makes `process_image` refuse frames. A run in progress is not ended.
void CDocLynra::config(const LynraDocCallback* callbacks, void* context,
                       const LYDocConfig& config) {
    callbacks_ = callbacks;
    context_ = context;
    config_ = config;
    if (callbacks_) {
        sendEvent(callbacks_->handleEvent, context_, LYEventCode::AttributeLogKeys,
                  LogDocAccumulator::getLogKeys());
    }
}

bool CDocLynra::process_image(const LYFrame& frame) {
    // Without callbacks no path is entered, which is why the paths can use `callbacks_` without
    // testing it.
    switch (callbacks_ ? pathOf(config_) : Path::None) {
    case Path::Tracking:
        trackCard(frame);
        return true;
    case Path::SimpleScan:
        return scanEdges(frame);
    case Path::Flash:
        awaitFlash(frame);
        return true;
    case Path::None:
        return false;
    }
    return false;
}

void CDocLynra::reset() {
    finished_ = false;
    run_.reset();
    flashStart_.reset();
    log_.reset();
}

// Goes on after a finish: the service stops the frames once it has its result.
void CDocLynra::trackCard(const LYFrame& frame) {
    const CardCenter::CardScan card = measureAndLog(frame);
    const LYDocAttr attr = attributesOf(card, config_);
    const LYDocState state = update_state(card, config_);
    // The frame has been added to the log by now, so the log sent on a change includes the frame
    // that caused it. While the message stays the same, lines pile up.
    if (previousMessage.changesTo(static_cast<std::int32_t>(state.messageCode))) {
        sendLog(state.messageCode);
    }
    report(state, attr);

    if (state.messageCode == LYDocMessage::Passed) {
        extendRun(frame, card.blur, attr);
    } else {
        // A single frame that does not pass ends the run, and the time starts again from the next
        // good one.
        run_.reset();
    }
}

bool CDocLynra::scanEdges(const LYFrame& frame) {
    // After a finish, frames are refused without a report until `reset`.
    if (finished_) {
        return false;
    }
    kdoc::EdgeScan scan;
    if (frame.isUsable() && config_.faceThreshold <= kMaxFaceThreshold) {
        kdoc::scan(frame.data, frame.width, frame.height, LYImageUtil::getChannels(frame),
                   regionIn(frame, config_), scan, config_.thickness);
    }
    const LYDocAttr attr = attributesOf(scan, config_);
    const LYDocState state = update_state(scan, config_, frame.rotation);
    report(state, attr);

    // The frame is tested again because the run clones it.
    if (frame.isUsable() && state.top && state.right && state.bottom && state.left) {
        extendRun(frame, scan.blur, attr);
    } else {
        run_.reset();
    }
    return true;
}

void CDocLynra::awaitFlash(const LYFrame& frame) {
    if (finished_) {
        return;
    }
    // The clock starts with the first frame after a reset, not with the configuration.
    if (!flashStart_) {
        flashStart_ = system_clock_now();
    }

    const CardCenter::CardScan card = measureAndLog(frame);
    const bool isSpotGood =
        card.lightSpot > config_.lightSpotMin && card.lightSpot < config_.lightSpot;
    const std::int64_t elapsed = system_clock_now() - *flashStart_;
    sendLog(update_state(card, config_).messageCode,
            concat("|type:flashImage,reflection:", formatFixed(card.reflection),
                   ",blur:", formatFixed(card.blur), ",spot:", formatFixed(card.lightSpot),
                   ",is_spot_ok:", isSpotGood ? 1 : 0, ",time_from_start:", elapsed));

    // With `stackTime` 500 and `flash` 3000, a good spot finishes at 600, while without one the
    // capture waits until after 3000. An unusable frame cannot be delivered, so the wait goes on
    // to a later one.
    if ((isSpotGood || elapsed > config_.flash) && elapsed > config_.stackTime &&
        frame.isUsable()) {
        finish({frame, plainAttributes(config_)});
    }
}

CardCenter::CardScan CDocLynra::measureAndLog(const LYFrame& frame) {
    // The order matters: the meter takes the region in pixels and turns it into fractions in
    // place, and the log expects fractions.
    LYQuad region = regionIn(frame, config_);
    const CardCenter::CardScan card = meter_->measure(frame, region);
    log_.accumulate(card, frame, config_.pageNo, region);
    return card;
}

// The result pairs the sharpest frame with the last frame's attributes.
void CDocLynra::extendRun(const LYFrame& frame, float sharpness, const LYDocAttr& attr) {
    const std::int64_t now = system_clock_now();
    // A sharper frame replaces the kept one but inherits the run's start, so improvement does not
    // prolong the wait. Of equally sharp frames the earlier stays.
    if (!run_ || sharpness > run_->sharpness) {
        run_ = Run{run_ ? run_->start : now, frame.clone(), sharpness};
    }
    // For a run begun at 5000 with `stackTime` 1000, the first frame to finish is one at 6001 or
    // later.
    if (now - run_->start > config_.stackTime) {
        finish({run_->sharpest, attr});
    }
}

void CDocLynra::sendLog(LYDocMessage message, const std::string& ending) {
    sendEvent(callbacks_->handleEvent, context_, LYEventCode::AttributeLog,
              concat(static_cast<std::int32_t>(message), ";|", log_.getAccumulatedLog(), ending));
    // Emptied after sending, so that no line goes out twice.
    log_.reset();
}

void CDocLynra::report(const LYDocState& state, const LYDocAttr& attr) const {
    if (callbacks_->handleUpdate) {
        callbacks_->handleUpdate(context_, state, attr);
    }
}

void CDocLynra::finish(const LYDocInfo& document) {
    // Set before the callback, so that a `reset` made from inside it is not overwritten.
    finished_ = true;
    if (callbacks_->handleFinish) {
        callbacks_->handleFinish(context_, LYResultCode::Success, document);
    }
}

} // namespace kestova
