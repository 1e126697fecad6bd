/*
 * Runs a face capture frame by frame until it can deliver its result. Each frame is measured,
 * judged and reported, then offered to the caches for the best frame and the extra frames that the
 * configuration wishes for. Once the state has passed and the required frames are there, `finish`
 * gathers them, applies the anti-spoof score if asked, and calls back once. Further frames are
 * then refused until `reset`, which drops the caches but keeps the configuration and the wishes.
 */
#include "engine/face/face_lynra.h"

#include "engine/face/process_reporter.h"
#include "engine/model/serializer.h"
#include "engine/records/image_util.h"
#include "engine/support/clock.h"
#include "engine/support/events.h"
#include "engine/support/text.h"

namespace kestova {
namespace {

constexpr char kListSeparator = '#';
/// Closes each configuration's collection keys.
constexpr std::string_view kEndTag = "lynra_native_end_tag";

// Shared by the whole process and untouched by `reset`.
constinit PreviousMessage previousMessage;

std::vector<std::string> listIn(const std::string& joined) {
    std::vector<std::string> list;
    split(joined, kListSeparator, list);
    return list;
}

// Looks at the single conditions and not at `state.message`, so a frame can be good enough to
// cache before the capture may finish.
bool isGoodFrame(const LYFaceState& state) {
    return state.has_face && state.good_quality && state.pitch_state == LYRange::Inside &&
           state.yaw_state == LYRange::Inside && state.brightness == LYRange::Inside &&
           state.distance == LYFaceDistance::Good && state.face_in_center && state.eye_open &&
           !state.occluded;
}

// Takes its argument by value, so the label goes on a copy and the cached frame keeps its own
// kind.
LYFaceInfo labelled(LYFaceInfo info, std::string_view label) {
    info.attr.kind = label;
    return info;
}

/// Every key but the first of the list follows a semicolon, even when the first is an end tag.
std::string joinFrameTypes(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) {
        if (key != kEndTag) {
            // Comparing addresses finds the first element by position, so a repeated key still
            // gets its semicolon. The keys a, end tag, b, end tag give "a;b".
            text += concat(&key == &keys.front() ? "" : ";", key);
        }
    }
    return text;
}

} // namespace

CFaceLynra::CFaceLynra(std::unique_ptr<FaceMeter> meter) : meter_(std::move(meter)) {}

bool CFaceLynra::init(ByteView modelFile) {
    ModelEntries entries;
    return CSerializer::read(modelFile, entries) == CSerializer::Result::Success &&
           meter_->load(std::move(entries[std::string(kFaceModelEntry)]));
}

// The configuration replaces the previous one, but the wishes only add up: a frame type asked for
// by an earlier call stays wished for, as neither this method nor `reset` clears it. The callbacks
// are kept by pointer and must stay alive.
void CFaceLynra::config(const LynraCallback* callbacks, void* context, const LYConfig& config) {
    callbacks_ = callbacks;
    context_ = context;
    config_ = config;

    const std::vector<std::string> methods = listIn(config_.liveness_combination);
    // Refers into the member copy, so it stays valid whatever becomes of the caller's
    // configuration.
    const std::vector<std::string>& extras = config_.data_collection;
    wishes_.blink |=
        contains(methods, kLivenessQuillBlink) || contains(methods, kLivenessKfaceBlink);
    wishes_.prism |= contains(methods, kLivenessPrism);
    wishes_.nano |= contains(listIn(config_.collection), kCollectionNanoKey);
    wishes_.eyeClose |= contains(extras, kCollectionEyeCloseKey);
    wishes_.far |= contains(extras, kCollectionFarKey);
    wishes_.near |= contains(extras, kCollectionNearKey);
    wishes_.collectionKeys.insert(wishes_.collectionKeys.end(), extras.begin(), extras.end());
    // Each call appends its keys and one end tag, so the list shows where each configuration's
    // keys stop.
    wishes_.collectionKeys.emplace_back(kEndTag);

    if (contains(extras, kCollectionEyeCloseKey)) {
        eyeClose_.forgetNarrowestEyes();
    }
    // A colour flash still marked as running does not carry over into the new configuration.
    if (sequence_.running == ActionKind::ColorFlash) {
        sequence_.running = ActionKind::Unknown;
    }
    resetIodRange();
    send(LYEventCode::AttributeLogKeys, LogAccumulator::getLogKeys());
}

bool CFaceLynra::process_image(const LYFrame& frame) {
    if (!callbacks_ || capture_.finished) {
        return false;
    }
    // The time runs from the first frame. This must come before `stackTimeElapsed`, which reads
    // the start time without testing it.
    if (!capture_.startTime) {
        capture_.startTime = system_clock_now();
    }

    const FaceMeasurement face = measure(frame);
    const bool timeElapsed = stackTimeElapsed();
    LYFaceState state = update_state(
        face.attr, face.iod, LYProcessReporter::evaluateState(frame, face.attr), timeElapsed);
    report(state, face.attr);

    if (state.has_face) {
        cacheExtraFrames(frame, face, state);
        sensorLog_.record(frame, face.attr, face.iod);
    }
    if (isGoodFrame(state)) {
        // Caching comes before `canFinish`, so the frame that completes the capture can itself be
        // the one delivered.
        cacheBestFrame(frame, face.attr);
        // The frame that sets the scale target is reported a second time and stops here: it is not
        // logged and cannot finish the capture.
        if (needsScaleTarget()) {
            setScaleTarget(facingIod(face.iod, face.attr.yaw), state);
            report(state, face.attr);
            return true;
        }
    }

    logAttributes(face.attr, state.message);
    if (canFinish(state, timeElapsed)) {
        finish();
    }
    return true;
}

void CFaceLynra::reset() {
    capture_ = {};
    // Only the start flag and the colour index are set back here; the rest of the sequence stays.
    sequence_.started = false;
    sequence_.colorIndex = 0;
    resetIodRange();
    best_.clear();
    clearExtraFrames();
    sensorLog_.clear();
    log_.reset();
}

FaceMeasurement CFaceLynra::measure(const LYFrame& frame) {
    FaceMeasurement face = meter_->measure(frame, config_);
    // The sequence's values are written over the meter's only when there is a face.
    if (face.attr.has_face) {
        face.attr.p0 = sequence_.p0;
        face.attr.y0 = sequence_.y0;
    }
    return face;
}

// `stack_time` is in seconds and the clock in milliseconds: 1.5 is over once more than 1500 have
// passed.
bool CFaceLynra::stackTimeElapsed() const {
    constexpr float kMillisecondsPerSecond = 1000;
    return static_cast<float>(system_clock_now() - *capture_.startTime) >
           config_.stack_time * kMillisecondsPerSecond;
}

void CFaceLynra::cacheExtraFrames(const LYFrame& frame, const FaceMeasurement& face,
                                  const LYFaceState& state) {
    if (wishes_.far) {
        far_.offer(frame, face.attr, face.iod);
    }
    if (wishes_.near) {
        near_.offer(frame, face.attr, face.iod);
    }
    // Closed eyes count only in a centred, unobstructed face, while the far and near caches are
    // offered every frame with a face.
    if (wishes_.eyeClose && state.face_in_center && !state.occluded) {
        eyeClose_.offer(frame, face.attr, config_);
    }
}

void CFaceLynra::cacheBestFrame(const LYFrame& frame, const LYFaceAttr& attr) {
    // A face lit by the flash's colours must not replace one in plain light.
    const bool isFlashing = sequence_.running == ActionKind::ColorFlash && sequence_.colorIndex > 0;
    // An empty cache accepts even a flash-lit frame, so that there is something to deliver.
    if (best_.empty() || !isFlashing) {
        best_.offer(frame, attr);
    }
    if (wishes_.nano) {
        // Follows the offer because it reads the best frame's format and attributes.
        cacheAlignedCrop();
    }
}

// The crop is that of the last good frame, in the best frame's format and with its attributes.
void CFaceLynra::cacheAlignedCrop() {
    const LYFrameFormat format = best_.info().frame.format;
    // For other formats the earlier crop, if any, stays as it was.
    if (format != LYFrameFormat::BGRA && format != LYFrameFormat::NV21) {
        return;
    }
    const auto conversion = format == LYFrameFormat::BGRA ? LYImageConvertionType::BgrToBgra
                                                          : LYImageConvertionType::RgbToTwoPlane;
    const LYFrame aligned = meter_->alignedFace();
    LYFrame converted = LYFrame::allocate(aligned.width, aligned.height, format, aligned.type);
    // The crop is replaced only after a successful conversion.
    if (LYImageUtil::convert(conversion, aligned, converted)) {
        alignedCrop_ = {converted, best_.info().attr};
    }
}

void CFaceLynra::clearExtraFrames() {
    eyeClose_.clear();
    far_.clear();
    near_.clear();
}

void CFaceLynra::logAttributes(const LYFaceAttr& attr, LYFaceMessage message) {
    // Added before the comparison, so the frame that changes the message belongs to the log sent
    // with it.
    log_.accumulate(attr);
    const auto code = static_cast<std::int32_t>(message);
    if (previousMessage.changesTo(code)) {
        send(LYEventCode::AttributeLog, concat(code, "|", log_.getAccumulatedLog()));
        log_.reset();
    }
}

// With actions configured the stack time need not run out. An eye-close frame is required when
// wished for, but missing far or near frames do not hold up the finish.
bool CFaceLynra::canFinish(const LYFaceState& state, bool timeElapsed) const {
    // The anti-spoof check looks at this very frame: hiding the face must not get round it.
    const bool canBeChecked = state.has_face || !wishes_.prism;
    const bool hasFrames = !best_.empty() && !(wishes_.eyeClose && eyeClose_.empty());
    return state.message == LYFaceMessage::Passed && (timeElapsed || hasActions()) && hasFrames &&
           canBeChecked;
}

void CFaceLynra::finish() {
    // Must come before `info` is built: it removes the delivered keys, and the frame types listed
    // there are those that remain.
    const std::vector<LYFaceInfo> frames = collectFrames();
    LYFinishInfo info{{std::string(kFinishQualityKey), formatGeneral(best_.info().attr.quality)},
                      {std::string(kFinishFrameTypeKey), joinFrameTypes(wishes_.collectionKeys)}};
    sensorLog_.addTo(info);

    bool isGenuine = true;
    if (wishes_.prism) {
        const float score = meter_->attackScore();
        info.emplace(kFinishPrismKey, formatGeneral(score));
        // A score equal to the threshold still passes, and one that is not a number counts as
        // suspected.
        isGenuine = score <= config_.prism_liveness_threshold;
    }
    // Set even without a finish handler, and before the call, so that a `reset` from inside the
    // handler holds.
    capture_.finished = true;
    if (callbacks_->handleFinished) {
        callbacks_->handleFinished(context_,
                                   isGenuine ? LYResultCode::Success : LYResultCode::SpoofSuspected,
                                   frames, info);
    }
}

// Also strikes the delivered frames off the collection keys.
std::vector<LYFaceInfo> CFaceLynra::collectFrames() {
    // `canFinish` has made sure that there is a best frame, so it is added without a test and
    // comes first.
    std::vector<LYFaceInfo> frames{labelled(best_.info(), kCollectionPanoKey)};
    if (wishes_.nano) {
        frames.push_back(labelled(alignedCrop_, kCollectionNanoKey));
    }
    const auto deliver = [&](const CachedFrame& cache, std::string_view key) {
        // A wished frame that was not captured is left out, and its key stays in the list.
        if (cache.empty()) {
            return;
        }
        frames.push_back(labelled(cache.info(), key));
        // Removes every occurrence, so a key added by several configurations disappears
        // altogether.
        std::erase(wishes_.collectionKeys, key);
    };
    deliver(eyeClose_, kCollectionEyeCloseKey);
    deliver(far_, kCollectionFarKey);
    deliver(near_, kCollectionNearKey);
    return frames;
}

// Relies on `process_image` having refused frames without callbacks; just the handler itself may
// be absent.
void CFaceLynra::report(const LYFaceState& state, const LYFaceAttr& attr) const {
    if (callbacks_->handleFaceStateUpdated) {
        callbacks_->handleFaceStateUpdated(context_, state, attr);
    }
}

void CFaceLynra::send(LYEventCode code, const std::string& text) const {
    // Tested here because `config` sends the log keys even when it was given no callbacks.
    if (callbacks_) {
        sendEvent(callbacks_->handleEventTriggered, context_, code, text);
    }
}

} // namespace kestova
