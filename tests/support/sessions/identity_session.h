#pragma once

#include "kestova/identity_manager.h"
#include "support/screen.h"
#include "support/sessions/monitor_records.h"
#include "support/sessions/test_gateway.h"
#include "support/wait.h"

#include <optional>
#include <vector>

namespace kestova::test {

/// A host that runs identity sessions on a test screen, against the development gateway.
///
///     IdentitySession session;
///     session.gateway.identity.queueVerdict(gateway::Verdict::retry());
///     session.start(gateway::Protocol::face(992, R"({"coll": {"retry": 2}})"));
///     ASSERT_TRUE(session.screen.press(u"Try again"_s));
///     EXPECT_EQ(session.waitForResponse().value().code, QIDResponseCode::Success);
///
/// Its destructor quits what still runs, so fakes that a capture uses are declared before it.
class IdentitySession {
public:
    /// An id that selects the fast-upload mode, in which the capture flow gets the verdicts.
    static constexpr QLatin1StringView kId{"session-1"};
    static constexpr QLatin1StringView kStandardId{"session-1_rux"};

    IdentitySession() = default;
    ~IdentitySession();

    /// Has the gateway offer `protocol`, and starts a session over the screen's host page.
    void start(const gateway::Protocol& protocol, const QVariantMap& extParams = {},
               const QString& qidId = kId);
    /// The same, with whatever the gateway offers already.
    void startAsOffered(QVariantMap extParams = {}, const QString& qidId = kId);

    /// The result of the session started last; absent when it never came.
    [[nodiscard]] std::optional<QIDResponse> waitForResponse() const;
    bool hasResponse() const { return responses_.count() > 0; }
    /// How often that session was answered.
    std::size_t responseCount() const { return responses_.count(); }

    /// Quits as a host does. False when that was never answered.
    [[nodiscard]] bool quit();

    /// All uploads so far, once there are at least `count`; fewer only if they never came.
    [[nodiscard]] std::vector<gateway::Upload> waitForUploads(std::size_t count = 1) const;

    Screen screen;
    TestGateway gateway;
    MonitorRecords records;

private:
    Recorder<QIDResponse> responses_;
};

} // namespace kestova::test
