#pragma once

#include "gateway/services/flow_service.h"
#include "kestova/facade.h"
#include "support/screen.h"
#include "support/sessions/monitor_records.h"
#include "support/sessions/test_gateway.h"
#include "support/sessions/web_page.h"
#include "support/wait.h"

#include <QString>
#include <QVariantMap>

#include <vector>

namespace kestova::test {

/// A host that runs flows from KSVFacade on a test screen, against the development gateway.
///
///     FlowRun flow;
///     flow.start(gateway::FlowKind::Full);
///     ASSERT_TRUE(flow.page(u"consent"_s).click(u"agree"_s));
///     ...
///     EXPECT_EQ(flow.waitForAnswer(), u"completed K9001"_s);
///
/// Its destructor exits what still runs, so fakes that a capture uses are declared before it.
class FlowRun {
public:
    FlowRun() = default;
    explicit FlowRun(int gatewayPort) : gateway({.port = gatewayPort}) {}
    ~FlowRun();

    /// Has the gateway issue a flow, and starts it over the screen's host page.
    void start(gateway::FlowKind kind, const QVariantMap& bizConfig = {});
    /// A "currentvc" in `bizConfig` takes the host page's place.
    void start(const nlohmann::json& clientConfig, const QVariantMap& bizConfig = {});
    void startWithText(const QString& clientConfig, const QVariantMap& bizConfig = {});

    /// "completed" or "interrupted", a space and the sub-code, of the run started last; "no answer"
    /// when it never came.
    [[nodiscard]] QString waitForAnswer() const;

    /// How often that run was answered.
    std::size_t answerCount() const { return answers_.count(); }

    /// Waits for the page whose address contains `name`: the gateway's are "consent" (buttons
    /// "agree", "decline"), "choice" ("card", "passport") and "result" ("done").
    WebPage page(const QString& name) { return WebPage::onTop(screen, name); }

    /// The "next" requests that have reached the gateway, decrypted.
    std::vector<QVariantMap> nextRequests() const;

    /// Whether the screen is back at the host's page with nothing over it, and nothing is busy.
    bool isIdle() const;

    Screen screen;
    TestGateway gateway;
    gateway::FlowService flows{gateway, gateway.identity};
    MonitorRecords records;

private:
    Recorder<QString> answers_;
};

} // namespace kestova::test
