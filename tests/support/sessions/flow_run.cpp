#include "support/sessions/flow_run.h"

#include "core/capture/toast_view.h"
#include "kestova/identity_manager.h"
#include "kestova/tessel_facade.h"
#include "platform/runtime/literals.h"

#include <gtest/gtest.h>

namespace kestova::test {

FlowRun::~FlowRun() {
    KSVTesselFacade::sharedInstance().exit();
    EXPECT_TRUE(waitUntil([] { return !KSVTesselFacade::sharedInstance().isBusy(); }));
}

void FlowRun::start(gateway::FlowKind kind, const QVariantMap& bizConfig) {
    start(flows.issue(kind), bizConfig);
}

void FlowRun::start(const nlohmann::json& clientConfig, const QVariantMap& bizConfig) {
    startWithText(QString::fromStdString(clientConfig.dump()), bizConfig);
}

void FlowRun::startWithText(const QString& clientConfig, const QVariantMap& bizConfig) {
    KSVRequest request{clientConfig,
                       {{kKSVCurrentViewControllerKey, QVariant::fromValue(screen.host())}}};
    request.bizConfig.insert(bizConfig);
    answers_ = {};
    const auto noteAs = [this](const QString& kind) {
        return [kind, answers = answers_](const KSVResponse& response) {
            answers(kind + u' ' + response.retcode);
        };
    };
    KSVFacade::sharedInstance().startWithRequest(request, noteAs(u"completed"_s),
                                                 noteAs(u"interrupted"_s));
}

QString FlowRun::waitForAnswer() const {
    return answers_.waitFor() ? answers_.last() : u"no answer"_s;
}

std::vector<QVariantMap> FlowRun::nextRequests() const {
    std::vector<QVariantMap> requests;
    for (const gateway::Call& call : gateway.calls(gateway::kNext)) {
        requests.push_back(json(QByteArray::fromStdString(call.payload)).toMap());
    }
    return requests;
}

bool FlowRun::isIdle() const {
    return screen.navigation()->topViewController() == screen.host() && !screen.isPresenting() &&
           !screen.alert() && !KSVToastView::isShowing() &&
           !KSVTesselFacade::sharedInstance().isBusy() &&
           !KestovaIdentityManager::sharedInstance().isBusy();
}

} // namespace kestova::test
