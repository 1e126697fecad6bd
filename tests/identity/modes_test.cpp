#include "identity/identity_fixture.h"
#include "identity/rpc_manager.h"
#include "kestova/sdk.h"

#include <array>

namespace kestova::identity_test {
namespace {

enum class Mode { Standard, FastUpload, FastInit, Delegated };

class IdentityMode : public Identity, public testing::WithParamInterface<Mode> {
protected:
    IdentityMode() {
        delegate_->handle = [](const auto& request, const auto& completion) {
            QidRpcManager().doFastUploadValidateRequest(request, completion);
        };
    }

    static bool isStandard() { return GetParam() == Mode::Standard; }
    static bool callsInit() { return isStandard() || GetParam() == Mode::FastUpload; }

    /// With no screen, so that no alert waits to be answered.
    QIDResponse runInMode() {
        const QVariantMap extParams{{kQIDCurrentViewControllerKey, {}},
                                    {kQIDDelegateValidate, GetParam() == Mode::Delegated}};
        return run(callsInit() ? extParams : withInitResponse(extParams),
                   isStandard() ? kStandardId : test::IdentitySession::kId);
    }

private:
    const std::shared_ptr<Delegate> delegate_ = installDelegate();
};

TEST_P(IdentityMode, AnswersOnceForEveryVerdict) {
    const std::pair<Verdict, QIDResponseCode> cases[] = {
        {Verdict::pass(), Success},
        {Verdict::fail(), VerificationFailure},
        {Verdict::retry(), isStandard() ? Interrupted : VerificationFailure},
        {Verdict::restartWith({.type = kBehaviourType}), Success},
    };
    for (const auto& [verdict, code] : cases) {
        session.gateway.identity.queueVerdict(verdict);
        EXPECT_EQ(runInMode().code, code) << verdict.validationRetCode;
    }
    EXPECT_EQ(runs.size(), std::size(cases) + 1);
}

TEST_P(IdentityMode, AnswersOnceForABadSignatureAGarbageReplyAndADeadServer) {
    session.gateway.identity.setOffer({.protocol = offer.protocol, .isTampered = true});
    EXPECT_EQ(runInMode().reason, u"PubKeyFail"_s);
    EXPECT_THAT(runs, testing::IsEmpty());
    session.gateway.identity.setOffer(offer);

    session.gateway.injectFault(isStandard() ? gateway::kStandardValidate : gateway::kFastValidate,
                                {.payload = "\xFF\xFF"});
    EXPECT_EQ(runInMode().code, isStandard() ? NetworkFailure : VerificationFailure);

    KestovaSdk::setGateway(test::unreachableAddress(), {});
    EXPECT_EQ(runInMode().code, callsInit() ? NetworkFailure : VerificationFailure);
    EXPECT_THAT(verdicts, testing::Each(QVariantMap{{u"success"_s, false}}));
}

std::string nameOf(const testing::TestParamInfo<Mode>& mode) {
    return std::array{"Standard", "FastUpload", "FastInit", "Delegated"}.at(mode.index);
}

INSTANTIATE_TEST_SUITE_P(Each, IdentityMode,
                         testing::Values(Mode::Standard, Mode::FastUpload, Mode::FastInit,
                                         Mode::Delegated),
                         nameOf);

} // namespace
} // namespace kestova::identity_test
