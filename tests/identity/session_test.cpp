#include "authengine/keys.h"
#include "identity/identity_fixture.h"
#include "kestova/host_logging.h"
#include "kestova/identity_page_handler.h"
#include "kestova/sdk.h"
#include "platform/runtime/codecs/json.h"
#include "support/fakes/skipping_clock.h"

namespace kestova::identity_test {
namespace {

TEST_F(Identity, FastUploadHandsTheVerdictToTheCapture) {
    offer.extParams = {{"fromServer", "1"}, {"verifyCode", "server's"}};
    session.gateway.identity.setOffer(offer);
    session.gateway.identity.queueVerdict({1000, kProductPass, {{"score", "9"}}, "S1", "fine"});

    const QIDResponse response = run({{kQIDBizDataKey, u"biz"_s}, {u"verifyCode"_s, u"host's"_s}});

    EXPECT_EQ(response.code, Success);
    EXPECT_EQ(response.reason, u"Success"_s);
    EXPECT_EQ(response.extInfo, (QVariantMap{{u"bizData"_s, u"biz"_s},
                                             {u"qidAction"_s, 500},
                                             {u"qidId"_s, u"session-1"_s},
                                             {u"score"_s, u"9"_s},
                                             {u"verifyCode"_s, u"host's"_s}}));
    EXPECT_THAT(operations(), ElementsAre(gateway::kFastInit, gateway::kFastValidate));
    EXPECT_EQ(session.waitForUploads().at(0).blob.value().invtpType, "normal");

    const gateway::InitRequest init = session.gateway.identity.inits().at(0);
    EXPECT_EQ(init.bizData, "biz");
    EXPECT_EQ(parseJsonObject(QByteArray::fromStdString(init.metaInfo)), manager.getMetaInfo());

    EXPECT_EQ(runs.at(0).vc.lock(), session.screen.host());
    EXPECT_EQ(runs.at(0).extInfo, (QVariantMap{{u"bizData"_s, u"biz"_s},
                                               {u"fromServer"_s, u"1"_s},
                                               {u"keepUploadPage"_s, u"1"_s},
                                               {u"qidId"_s, u"session-1"_s},
                                               {u"verifyCode"_s, u"host's"_s}}));
    EXPECT_THAT(verdicts,
                ElementsAre(QVariantMap{{u"success"_s, true},
                                        {u"returnCode"_s, kProductPass},
                                        {u"retCodeSub"_s, u"S1"_s},
                                        {u"retMessageSub"_s, u"fine"_s},
                                        {u"extParams"_s, QVariantMap{{u"score"_s, u"9"_s}}}}));
    EXPECT_EQ(task->calls.last(), u"event 100"_s) << "the capture's screen was left up";
}

TEST_F(Identity, StandardModeEndsWithTheFirstVerdict) {
    const struct {
        int verdict;
        QIDResponseCode code;
        const char* reason;
    } cases[] = {
        {1000, Success, "QIDValidationSuccess"},
        {1001, VerificationFailure, "QIDInternalError"},
        {2006, VerificationFailure, "QIDValidationFail"},
        {3001, Interrupted, "QIDValidationRetry"},
        {42, VerificationFailure, "InvalidValidateCode"},
    };
    for (const auto& [verdict, code, reason] : cases) {
        SCOPED_TRACE(verdict);
        session.gateway.identity.queueVerdict({verdict, 0, {{"k", "v"}}, "sub"});
        const QIDResponse response = run({}, kStandardId);
        EXPECT_EQ(response.code, code);
        EXPECT_EQ(response.reason, QLatin1StringView(reason));
        EXPECT_EQ(response.retCodeSub, u"sub"_s);
        EXPECT_EQ(response.extInfo, (QVariantMap{{u"k"_s, u"v"_s}}));
        EXPECT_EQ(task->calls.last(), u"event 100"_s);
    }
    EXPECT_THAT(operations(),
                testing::Each(testing::AnyOf(gateway::kStandardInit, gateway::kStandardValidate)));
    EXPECT_THAT(verdicts, testing::IsEmpty());
}

TEST_F(Identity, StandardModeAsksForAVerdictOnARunThatSucceeded) {
    onInvoke = [](auto& self) { self.finish({.successResult = {{u"gathered"_s, 1}}}); };
    const QIDResponse response = run({}, kStandardId);
    EXPECT_EQ(response.reason, u"QIDValidationSuccess"_s);
    EXPECT_EQ(response.extInfo, (QVariantMap{{u"gathered"_s, 1}}));
    EXPECT_EQ(session.waitForUploads().at(0).qidData, "");
}

TEST_F(Identity, AGivenInitResponseSavesTheInitCall) {
    const QIDResponse response = run(withInitResponse(), kStandardId);
    EXPECT_EQ(response.code, Success);
    EXPECT_FALSE(response.extInfo->contains(kQIDResponseKey));
    EXPECT_THAT(operations(), ElementsAre(gateway::kFastValidate));
    EXPECT_EQ(run({{kQIDResponseKey, u"?"_s}}).reason, u"InitNetworkFail"_s);
}

TEST_F(Identity, ADelegateValidatesAllButUploadsOnTheSide) {
    const auto delegate = installDelegate();
    onInvoke = [](auto& self) {
        self.sendCommand({NVXCommandType::Upload,
                          {{kQidDataKey, envelopeFor("monitor")}, {kNeedCallBackKey, false}}});
        upload(self);
    };
    session.gateway.identity.queueVerdict(Verdict::fail());

    EXPECT_EQ(run(withInitResponse({{kQIDDelegateValidate, true}})).code, VerificationFailure);
    EXPECT_EQ(session.waitForUploads(2).size(), 2U);
    EXPECT_THAT(operations(), ElementsAre(gateway::kFastValidate));
    EXPECT_EQ(verdicts.size(), 1U);
}

TEST_F(Identity, AMissingOrRepetitiveDelegateStillGivesOneAnswer) {
    const QVariantMap extParams = withInitResponse({{kQIDDelegateValidate, true}});
    EXPECT_EQ(run(extParams).code, VerificationFailure);
    EXPECT_THAT(runs, testing::IsEmpty());

    auto delegate = installDelegate();
    delegate->handle = [](const auto&, const auto& completion) {
        completion(true, QidValidateResponse{QidValidationCode::Pass, kProductPass}, {});
        completion(false, {}, {});
    };
    EXPECT_EQ(run(extParams).code, Success);
    EXPECT_EQ(verdicts.size(), 1U);

    session.startAsOffered(extParams);
    delegate.reset();
    finish();
    EXPECT_EQ(verdicts.back(), (QVariantMap{{u"success"_s, false}}));
}

TEST_F(Identity, TheCapturesResultChoosesTheCode) {
    const std::pair<int, QIDResponseCode> cases[] = {
        {100, Interrupted},   {202, Interrupted},         {203, Interrupted},
        {210, Interrupted},   {208, VerificationFailure}, {209, VerificationFailure},
        {205, InternalError}, {999, InternalError},
    };
    for (const auto& [result, code] : cases) {
        SCOPED_TRACE(result);
        onInvoke = [type = NVXResultType{result}](auto& self) {
            self.finish({.resultCode = type, .failReason = u"why"_s, .retCodeSub = u"K1"_s});
        };
        const QIDResponse response = run();
        EXPECT_EQ(response.code, code);
        EXPECT_EQ(response.reason, u"why"_s);
        EXPECT_EQ(response.retCodeSub, u"K1"_s);
        EXPECT_EQ(response.extInfo->value(kQIDActionKey), result);
    }

    session.start({.type = 999});
    EXPECT_EQ(finish().reason, u"bioengine task fail"_s);
}

TEST_F(Identity, TheServerCanAskForAnotherCapture) {
    Verdict restart = Verdict::restartWith({.type = kBehaviourType, .token = "second"});
    restart.extParams = {{"round", "2"}};
    session.gateway.identity.queueVerdict(restart);

    EXPECT_EQ(run().code, Success);
    ASSERT_EQ(runs.size(), 2U);
    EXPECT_TRUE(runs[1].protocol.contains("second"_L1));
    EXPECT_EQ(runs[1].extInfo->value(u"round"_s), u"2"_s);
    EXPECT_EQ(verdicts.size(), 1U);
}

TEST_F(Identity, AFailedInitEndsWithoutACapture) {
    const auto expectNetworkFailure = [&](const char* rpcResultCode) {
        SCOPED_TRACE(rpcResultCode);
        const QIDResponse response = run();
        EXPECT_EQ(response.code, NetworkFailure);
        EXPECT_EQ(response.retMessageSub, u"网络错误(network error)(K5001)"_s);
        const auto record = session.records.waitFor(u"initProdResponse"_s);
        EXPECT_EQ(record->details.value(u"rpcResultCode"_s), QLatin1StringView(rpcResultCode));
    };
    session.gateway.injectFault(gateway::kFastInit, {.payload = "\xFF\xFF"});
    expectNetworkFailure("3002");
    session.gateway.injectFault(gateway::kFastInit, {.retCode = "1002"});
    expectNetworkFailure("1002");
    session.gateway.identity.setOffer({.retCode = 300});
    expectNetworkFailure("0");

    session.gateway.identity.setOffer({.retCode = Offer::kRefused, .retCodeSub = "K9"});
    const QIDResponse refusal = run();
    EXPECT_EQ(refusal.code, VerificationFailure);
    EXPECT_EQ(refusal.retCodeSub, u"K9"_s);

    KestovaSdk::setGateway(test::unreachableAddress(), {});
    expectNetworkFailure("2");
    EXPECT_THAT(runs, testing::IsEmpty());
}

TEST_F(Identity, AFailedValidateCallIsTheCapturesToRetryOnlyInFastMode) {
    session.gateway.injectFault(gateway::kStandardValidate, {.payload = "\xFF\xFF"});
    EXPECT_EQ(run({}, kStandardId).code, NetworkFailure);
    EXPECT_EQ(session.records.waitFor(u"ktech_rpc_error"_s)->details.value(u"action"_s),
              u"validate"_s);

    session.gateway.injectFault(gateway::kFastValidate, {gateway::Response{.status = 502}});
    run();
    EXPECT_THAT(verdicts, ElementsAre(QVariantMap{{u"success"_s, false}}));
}

TEST_F(Identity, ATamperedProtocolIsNeverRun) {
    offer.isTampered = true;
    session.gateway.identity.setOffer(offer);

    session.startAsOffered();
    EXPECT_EQ(session.screen.waitForAlert().value().title, u"public key error"_s);
    EXPECT_FALSE(session.hasResponse());
    ASSERT_TRUE(session.screen.press(u"ok"_s));
    EXPECT_EQ(finish().reason, u"PubKeyFail"_s);

    EXPECT_EQ(run({{kQIDCurrentViewControllerKey, {}}}).reason, u"PubKeyFail"_s)
        << "with no screen";

    session.startAsOffered();
    ASSERT_TRUE(session.screen.waitForAlert());
    session.screen.host()->dismissAlert();
    EXPECT_EQ(finish().reason, u"PubKeyFail"_s) << "with an alert that was taken away";

    session.startAsOffered();
    ASSERT_TRUE(session.screen.waitForAlert());
    ASSERT_TRUE(session.quit());
    EXPECT_FALSE(session.screen.alert());
    EXPECT_THAT(runs, testing::IsEmpty());
}

TEST_F(Identity, TellsTheMonitorEachStepButNotTheUpload) {
    const test::Recorder<bool> uploadsAskedFor;
    ClassRegistry::add(WXRemoteLogger::kClassName,
                       WXRemoteLogger{.upload = [=] { uploadsAskedFor(true); }});
    session.gateway.identity.queueVerdict({1000, kProductPass, {}, "", "好 (a)"});
    test::SkippingClock clock;
    const auto gate = session.gateway.holdNext(gateway::kFastInit);
    session.startAsOffered();
    clock.skip(1h);
    gate->open();
    finish();

    EXPECT_EQ(session.records.seeds().join(u' '),
              "ktech_enter qidStart verifyRequest initProdRequest initProdResponse authRequest "
              "authResponse validateRequest validateResponse authResponse verifyResponse "
              "finalResult clientExit"_L1);
    const auto detail = [&](const char* seed, const char* key) {
        return session.records.named(QLatin1StringView(seed))
            .at(0)
            .details.value(QLatin1StringView(key));
    };
    EXPECT_GE(detail("initProdResponse", "uploadTime").toLongLong(), 3'600'000);
    EXPECT_EQ(detail("authResponse", "serverParam"), QVariantMap());
    EXPECT_EQ(detail("validateResponse", "subMsg"), u"%E5%A5%BD%20(a)"_s);
    EXPECT_EQ(detail("finalResult", "retCode"), 1000);
    EXPECT_EQ(uploadsAskedFor.count(), 1U);

    run(withInitResponse());
    EXPECT_LT(session.records.waitFor(u"initProdResponse"_s)->details[u"uploadTime"_s].toLongLong(),
              3'600'000)
        << "a given init response took no call";
}

TEST_F(Identity, APageAsksThroughTheHostsHandler) {
    const auto ask = [](const QVariantMap& data, const QVariantMap& context = {}) {
        const test::Recorder<QVariantMap> answers;
        QidJSApiHandler().handler(data, context, answers);
        EXPECT_TRUE(answers.waitFor());
        return answers.last();
    };
    EXPECT_EQ(ask({{u"action"_s, u"getBioInfo"_s}, {u"verifyType"_s, 1}}),
              (QVariantMap{{u"actionResult"_s, manager.getMetaInfo()}}));
    EXPECT_EQ(ask({}), (QVariantMap{{u"code"_s, u"2000"_s}}));
    EXPECT_EQ(ask({{u"verifyType"_s, 1}}).value(u"code"_s), u"2006"_s);

    const QVariantMap answer =
        ask({{u"verifyType"_s, 1}, {u"verifyId"_s, u"id"_s}}, {{u"verifyCode"_s, u"7"_s}});
    EXPECT_EQ(answer.value(u"code"_s), u"1000"_s);
    EXPECT_EQ(answer.value(u"verifyCode"_s), u"7"_s);
}

} // namespace
} // namespace kestova::identity_test
