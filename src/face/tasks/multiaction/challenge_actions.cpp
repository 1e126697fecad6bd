/*
 * Turns the engine's events about an action's stages into monitor records, and its face state for
 * each frame into what the screen shows. The base class writes the records under the name that a
 * subclass supplies; the head movement sees to its guide first and then passes the same event on,
 * while the scaling action writes no records. The views are held by guarded pointers, so a call on
 * them is skipped once they are gone.
 */
#include "face/tasks/multiaction/challenge_actions.h"

#include "face/monitor_records.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"

namespace kestova {

void ChallengeAction::triggerEvent(LYEventCode code, const QString& withMessage,
                                   const QVariantMap&) {
    const auto write = [&](const QString& record, QVariantMap details) {
        // Merged into the record's own details, where these two would replace an entry under the
        // same key.
        details.insert({{u"seq"_s, withMessage}, {u"name"_s, name()}});
        addMonitor(record, details);
    };
    switch (code) {
    case LYEventCode::ActionAnnounced:
        write(face_record::kChallengeStart, {});
        break;
    case LYEventCode::ActionStarted:
        write(face_record::kPosDetectEnd, {{u"posResult"_s, face_record::kSuccess}});
        break;
    case LYEventCode::ActionCompleted:
        // Completion ends both the motion and the challenge that the announcement opened, so one
        // event writes two records.
        write(face_record::kMotionEnd, {{u"motionResult"_s, face_record::kSuccess}});
        write(face_record::kChallengeEnd, {{u"challengeResult"_s, face_record::kSuccess}});
        break;
    default:
        break;
    }
}

HeadMoveAction::HeadMoveAction(HXECircularView* circularView,
                               std::shared_ptr<NVXLynraFaceTipsManager> withTipsManager)
    : ChallengeAction(circularView, std::move(withTipsManager)),
      ballViewManager_(circularView ? new NVXBallViewManager(circularView) : nullptr) {}

HeadMoveAction::~HeadMoveAction() {
    // The action may be released on any thread, but the guide belongs to the main one. If it has
    // been deleted by then, the captured pointer is null and the delete does nothing.
    postToMain([guide = ballViewManager_] { delete guide.data(); });
}

void HeadMoveAction::frameDidUpdate(const LynraFaceState& state) {
    if (!state.has_face) {
        showBallView(false);
        return;
    }
    if (ballViewManager_) {
        ballViewManager_->showBallProgress(state.ballProgress, state.ballOrientation);
    }
    faceTipsManager().updateFaceTips();
}

void HeadMoveAction::triggerEvent(LYEventCode code, const QString& withMessage,
                                  const QVariantMap& withExt) {
    if (code == LYEventCode::ActionStarted) {
        showBallView(true);
        faceTipsManager().notifyMultiChangeEnd();
    } else if (code == LYEventCode::ActionCompleted) {
        showBallView(false);
    }
    ChallengeAction::triggerEvent(code, withMessage, withExt);
}

void HeadMoveAction::showBallView(bool show) {
    if (ballViewManager_) {
        ballViewManager_->showBallView(show);
    }
}

void ScaleAction::frameDidUpdate(const LynraFaceState& state) {
    scale(static_cast<FaceScaleLevel>(state.iod_ui));
}

void ScaleAction::scale(FaceScaleLevel level) {
    if (HXECircularView* view = circularView()) {
        view->scale(level);
    }
}

} // namespace kestova
