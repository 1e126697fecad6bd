#pragma once

#include "face/tasks/multiaction/multi_action.h"
#include "face/views/ball_guide.h"

#include <QPointer>

namespace kestova {

/// An action in which the user makes a movement, whose stages go into the monitor records.
class ChallengeAction : public MultiAction {
public:
    using MultiAction::MultiAction;

    void triggerEvent(LYEventCode code, const QString& withMessage,
                      const QVariantMap& withExt) override;

protected:
    virtual QString name() const = 0;
};

/// The tip is all that the user needs for this one.
class MouthOpenAction : public ChallengeAction {
public:
    static constexpr QLatin1StringView kName{"MouthOpen"};

    using ChallengeAction::ChallengeAction;

protected:
    QString name() const override { return kName; }
};

/// Shows the way with the ball guide, from the action's start until a frame has no face.
class HeadMoveAction : public ChallengeAction {
public:
    static constexpr QLatin1StringView kName{"HeadMove"};

    HeadMoveAction(HXECircularView* circularView,
                   std::shared_ptr<NVXLynraFaceTipsManager> withTipsManager);
    ~HeadMoveAction() override;

    void frameDidUpdate(const LynraFaceState& state) override;
    void triggerEvent(LYEventCode code, const QString& withMessage,
                      const QVariantMap& withExt) override;
    void reset() override { showBallView(false); }

protected:
    QString name() const override { return kName; }

private:
    void showBallView(bool show);

    const QPointer<NVXBallViewManager> ballViewManager_;
};

/// Scales the camera's picture against the way in which the user is to move.
class ScaleAction : public MultiAction {
public:
    static constexpr QLatin1StringView kName{"Scale"};

    using MultiAction::MultiAction;

    void frameDidUpdate(const LynraFaceState& state) override;
    void reset() override { scale(FaceScaleLevel::Resting); }

private:
    void scale(FaceScaleLevel level);
};

} // namespace kestova
