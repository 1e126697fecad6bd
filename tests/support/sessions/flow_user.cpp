#include "support/sessions/flow_user.h"

#include "platform/storage/bundle.h"
#include "support/sessions/document_session.h"

namespace kestova::test {
namespace {

/// The button that leads on, on each page. A passport has only one side to show.
constexpr QStringView kOnwardButton = u"document.querySelector('#agree, #passport, #done')";

bool holdsIn(const std::shared_ptr<KSVWebViewController>& page, const QString& expression) {
    return WebPage(page).evaluate(expression).toBool();
}

bool isReady(const std::shared_ptr<KSVWebViewController>& page) {
    return holdsIn(page, u"%1?.disabled === false"_s.arg(kOnwardButton));
}

bool isErrorPage(const std::shared_ptr<KSVWebViewController>& page) {
    return holdsIn(page, u"location.protocol === 'chrome-error:'"_s);
}

} // namespace

FlowUser::FlowUser(int gatewayPort) : flow(gatewayPort) {
    auto captures = flow.flows.captures();
    captures.face = gateway::Protocol::face(
        gateway::Protocol::kBlinkUi,
        R"({"algorithm": {"stack_time": "0", "liveness_combination": ["PrismLiveness"]}})");
    flow.flows.setCaptures(captures);
}

void FlowUser::start(gateway::FlowKind kind) {
    isLeaving_ = false;
    posedFor_ = CameraPosition::Unspecified;
    answeredPages_.clear();
    camera.show(QImage());
    flow.start(kind);
}

bool FlowUser::goOnUntil(const std::function<bool()>& condition) {
    return waitUntil([&] {
        const bool holds = condition();
        if (!holds) {
            act();
        }
        return holds;
    });
}

bool FlowUser::goOnToPage(const QString& name) {
    const auto isInFront = [&] { return frontPage() && frontPage()->url().path().contains(name); };
    return goOnUntil(isInFront) && waitUntil([&] { return isReady(frontPage()); });
}

QString FlowUser::goOnToTheEnd() {
    const bool isAnswered = goOnUntil([this] { return flow.answerCount() > 0; });
    return isAnswered ? flow.waitForAnswer() : u"stuck at: "_s + flow.screen.texts().join(u'|');
}

bool FlowUser::isBeforeCamera(CameraPosition position) const {
    return camera.isRunning() && camera.state().startedPosition == position;
}

std::shared_ptr<KSVWebViewController> FlowUser::frontPage() const {
    if (flow.screen.isPresenting()) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<KSVWebViewController>(
        flow.screen.navigation()->topViewController());
}

void FlowUser::act() {
    if (const auto alert = flow.screen.alert()) {
        leaveAlert(*alert);
    } else if (isLeaving_) {
        clickIfThere(u"back"_s);
    } else if (const auto page = frontPage()) {
        answerPage(page);
    } else if (camera.isRunning()) {
        poseForCamera();
    }
}

void FlowUser::leaveAlert(const ShownAlert& alert) {
    static const QStringList staying{u"Try again"_s, u"Retry"_s, u"Stay"_s, u"Continue"_s};
    giveUp();
    for (const QString& button : alert.buttons) {
        if (!staying.contains(button)) {
            return clickIfThere(button);
        }
    }
}

void FlowUser::poseForCamera() {
    const FakeCamera::State state = camera.state();
    if (state.lost) {
        giveUp();
    } else if (std::exchange(posedFor_, state.startedPosition) != state.startedPosition) {
        const bool isFace = state.startedPosition == CameraPosition::Front;
        camera.play(isFace ? MainBundle::resourcePath(u"samples/face.mp4"_s) : sampleCardPath(1));
    }
}

void FlowUser::answerPage(const std::shared_ptr<KSVWebViewController>& page) {
    if (answeredPages_.contains(page->uniqueId())) {
        return;
    }
    if (isErrorPage(page)) {
        giveUp();
    } else if (isReady(page)) {
        answeredPages_.insert(page->uniqueId());
        page->contentView()->evaluate(u"%1.click()"_s.arg(kOnwardButton));
    }
}

void FlowUser::clickIfThere(const QString& button) {
    if (QAbstractButton* found = flow.screen.button(button)) {
        found->click();
    }
}

} // namespace kestova::test
