#include "support/sessions/identity_session.h"

#include <gtest/gtest.h>

namespace kestova::test {

IdentitySession::~IdentitySession() {
    EXPECT_TRUE(quit()) << "the session never finished quitting";
}

void IdentitySession::start(const gateway::Protocol& protocol, const QVariantMap& extParams,
                            const QString& qidId) {
    gateway.identity.setOffer({protocol});
    startAsOffered(extParams, qidId);
}

void IdentitySession::startAsOffered(QVariantMap extParams, const QString& qidId) {
    if (!extParams.contains(kQIDCurrentViewControllerKey)) {
        extParams.insert(kQIDCurrentViewControllerKey, QVariant::fromValue(screen.host()));
    }
    responses_ = {};
    KestovaIdentityManager::sharedInstance().verifyWith(qidId, extParams, responses_);
}

std::optional<QIDResponse> IdentitySession::waitForResponse() const {
    return responses_.waitFor() ? std::optional(responses_.last()) : std::nullopt;
}

bool IdentitySession::quit() {
    const Recorder<bool> answers;
    KestovaIdentityManager::sharedInstance().quit(
        [answers](bool success, const QVariantMap&) { answers(success); });
    return answers.waitFor();
}

std::vector<gateway::Upload> IdentitySession::waitForUploads(std::size_t count) const {
    EXPECT_TRUE(waitUntil([&] { return gateway.identity.uploads().size() >= count; }));
    return gateway.identity.uploads();
}

} // namespace kestova::test
