#pragma once

#include "support/fakes/fake_camera.h"
#include "support/fakes/fake_display.h"
#include "support/sessions/flow_run.h"

#include <set>

namespace kestova::test {

/// A person who goes through the gateway's flows with the sample face and the sample card, judged
/// by the shipped model. They go on as long as they can, and leave at the first sign of trouble.
class FlowUser {
public:
    /// Makes the gateway's captures as short as they can be. Port 0 takes a free one.
    FlowUser() : FlowUser(0) {}
    explicit FlowUser(int gatewayPort);

    void start(gateway::FlowKind kind);

    /// Acts until `condition` holds, which is asked before every act. False when it never did.
    [[nodiscard]] bool goOnUntil(const std::function<bool()>& condition);
    /// Acts until that page of the gateway is in front and ready, and leaves it unanswered.
    [[nodiscard]] bool goOnToPage(const QString& name);
    /// As `FlowRun::waitForAnswer`, acting meanwhile.
    [[nodiscard]] QString goOnToTheEnd();

    /// From now on they only press what leads out.
    void giveUp() { isLeaving_ = true; }

    bool isBeforeCamera(CameraPosition position) const;

    FakeDisplay display;
    FakeCamera camera;
    FlowRun flow;

private:
    std::shared_ptr<KSVWebViewController> frontPage() const;

    void act();
    void leaveAlert(const ShownAlert& alert);
    void poseForCamera();
    void answerPage(const std::shared_ptr<KSVWebViewController>& page);
    void clickIfThere(const QString& button);

    bool isLeaving_ = false;
    CameraPosition posedFor_ = CameraPosition::Unspecified;
    std::set<QString> answeredPages_;
};

} // namespace kestova::test
