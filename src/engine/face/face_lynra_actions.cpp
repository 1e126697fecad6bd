/*
 * Runs the liveness actions one at a time, one step for each frame that handleActionList is given.
 * An action is announced, started, stepped until it reports success and then completed; completing
 * it announces the next. The position is kept in sequence_, which the face-loss handling also
 * edits: clearing its started flag sends the user back to the first action. Between two actions
 * actionInProgress is false, so update_state makes a frame pass every test before the next action
 * can start.
 */
#include "engine/face/face_lynra.h"

namespace kestova {

void CFaceLynra::handleActionList(const LYFaceAttr& attr, LYFaceState& state) {
    const std::vector<LYLiveness_action>& actions = config_.liveness_action_combination;
    // A new configuration may have fewer actions than the old one had reached.
    if (!sequence_.started || sequence_.index >= actions.size()) {
        startSequence(attr);
    }

    const LYLiveness_action& action = actions[sequence_.index];
    // True once for each action: completeAction moves the index on, and startSequence empties
    // lastStarted so that action 0 starts again even if it was the last one started.
    if (sequence_.lastStarted != sequence_.index) {
        sequence_.lastStarted = sequence_.index;
        initActionState(action);
        send(LYEventCode::ActionStarted, std::to_string(sequence_.index));
        sequence_.actionInProgress = true;
    }
    // The frame that starts an action is also its first step, so a blink on that very frame
    // already completes a Blink action.
    if (stepAction(action, attr, state)) {
        state.message = completeAction();
    }
}

void CFaceLynra::startSequence(const LYFaceAttr& attr) {
    sequence_.started = true;
    sequence_.index = 0;
    sequence_.lastStarted.reset();
    sequence_.p0 = attr.pitch;
    sequence_.y0 = attr.yaw;
    send(LYEventCode::ActionAnnounced, std::to_string(sequence_.index));
}

void CFaceLynra::initActionState(const LYLiveness_action& action) {
    sequence_.running = kindOf(action);
    if (sequence_.running == ActionKind::ColorFlash) {
        sequence_.colors = generateColorVector(action);
        sequence_.colorIndex = 0;
    } else if (sequence_.running == ActionKind::Scale) {
        sequence_.middleIod = action.middle_iod;
        sequence_.marginIod = action.margin_iod;
        sequence_.scaleTargetSet = false;
    }
    // An earlier Scale action may have left the range narrowed; without this, the new action's
    // frames would be judged against that old distance.
    resetIodRange();
    sensorLog_.startAction(action);
}

// Sets the action's prompt, and says whether this frame completes it.
bool CFaceLynra::stepAction(const LYLiveness_action& action, const LYFaceAttr& attr,
                            LYFaceState& state) {
    switch (kindOf(action)) {
    case ActionKind::Blink:
        state.message = LYFaceMessage::Blink;
        return attr.eye_blink;
    case ActionKind::HeadMove:
        return stepHeadMove(action, attr, state);
    case ActionKind::MouthOpen:
        state.message = LYFaceMessage::OpenMouth;
        return attr.mouth_motion;
    case ActionKind::ColorFlash:
        return stepColorFlash(state);
    case ActionKind::Scale:
        // setScaleTarget emptied the best frame, so one that is present now was taken after the
        // target was set.
        return sequence_.scaleTargetSet && !best_.empty();
    case ActionKind::Unknown:
        return false;
    }
    return false;
}

bool CFaceLynra::stepHeadMove(const LYLiveness_action& action, LYFaceAttr attr,
                              LYFaceState& state) const {
    // On the sequence's first frame the attributes still carry the previous starting pose.
    attr.p0 = sequence_.p0;
    attr.y0 = sequence_.y0;
    const float progress = calculateBallPercent(attr, action);
    if (progress == 1) {
        return true;
    }
    state.message = headMoveMessage(action.headMove_orientation);
    state.ballOrientation = action.headMove_orientation;
    state.ballProgress = progress;
    return false;
}

// One frame passes after the last colour, so that the camera sees that colour too.
bool CFaceLynra::stepColorFlash(LYFaceState& state) {
    // With three colours, indices 0 to 2 each send one, index 3 only holds still, and index 4
    // completes the action: five frames in all. loseFaceWhileCapturing sets the index back to 0 to
    // replay the colours.
    const std::size_t index = sequence_.colorIndex;
    if (index > sequence_.colors.size()) {
        return true;
    }
    state.message = LYFaceMessage::HoldStill;
    if (index < sequence_.colors.size()) {
        send(LYEventCode::ShowColor, sequence_.colors[index]);
    }
    ++sequence_.colorIndex;
    return false;
}

LYFaceMessage CFaceLynra::completeAction() {
    send(LYEventCode::ActionCompleted, std::to_string(sequence_.index));
    sequence_.actionInProgress = false;
    if (sequence_.index + 1 == config_.liveness_action_combination.size()) {
        return LYFaceMessage::Passed;
    }
    // Only the announcement goes out here; the start event waits for the next frame that reaches
    // handleActionList. After the last action the index stays where it is.
    send(LYEventCode::ActionAnnounced, std::to_string(++sequence_.index));
    return LYFaceMessage::ActionCompleted;
}

bool CFaceLynra::needsScaleTarget() const {
    return sequence_.running == ActionKind::Scale && !sequence_.scaleTargetSet;
}

// Puts the face's present distance out of range; the action completes with the next best frame.
void CFaceLynra::setScaleTarget(float iod, LYFaceState& state) {
    // With a middle of 0.3 and a margin of 0.1, a face at 0.35 must shrink to 0.25 or less, while
    // one at 0.2 must grow to 0.3 or more.
    if (sequence_.middleIod <= iod) {
        iodRange_ = {config_.min_iod, iod - sequence_.marginIod};
        capture_.scaleHint = LYScaleHint::MoveAway;
        state.message = LYFaceMessage::TooNear;
    } else {
        iodRange_ = {iod + sequence_.marginIod, config_.max_iod};
        capture_.scaleHint = LYScaleHint::MoveCloser;
        state.message = LYFaceMessage::TooFar;
    }
    state.iod_ui = capture_.scaleHint;
    sequence_.scaleTargetSet = true;
    best_.clear();
}

} // namespace kestova
