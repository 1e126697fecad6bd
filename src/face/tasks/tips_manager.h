#pragma once

#include "engine/records/face_records.h"
#include "face/config/tips.h"
#include "platform/runtime/threads/timer.h"

#include <QString>

#include <memory>

namespace kestova {

class NVXLynraFaceTipsManagerDelegate {
public:
    virtual ~NVXLynraFaceTipsManagerDelegate() = default;

    /// Empty for a message that has no tip.
    virtual void showTips(const QString& text) = 0;
};

/// Turns the engine's message into a tip once a second, so that the tip does not flicker with every
/// frame. Held by `std::shared_ptr`; main thread only.
class NVXLynraFaceTipsManager : public std::enable_shared_from_this<NVXLynraFaceTipsManager> {
public:
    void setDelegate(std::weak_ptr<NVXLynraFaceTipsManagerDelegate> delegate);
    void setFaceTips(NVXLynraTips tips) { faceTips_ = std::move(tips); }

    void startTipsTimer();
    /// Stops the timer, and keeps the message.
    void reset() { tipsTimer_.stop(); }

    /// Shows with the next update.
    void notifyFaceTipMessage(LYFaceMessage message) { currentMessage_ = message; }
    void notifyMultiChangeEnd() { updateFaceTips(); }
    /// Shows the current message's tip now.
    void updateFaceTips();

private:
    QString updateByCurrentMessage() const;

    std::weak_ptr<NVXLynraFaceTipsManagerDelegate> delegate_;
    NVXLynraTips faceTips_;
    LYFaceMessage currentMessage_ = LYFaceMessage::Passed;
    Timer tipsTimer_;
};

} // namespace kestova
