#pragma once

#include "authengine/gateway/upload_envelope.h"
#include "authengine/keys.h"
#include "build_settings.h"
#include "core/capture/toast_view.h"
#include "core/crypto/crypto_manager.h"
#include "platform/runtime/threads/queues.h"
#include "support/fakes/scripted_factor.h"
#include "support/sessions/identity_session.h"

#include <gmock/gmock.h>

namespace kestova::identity_test {

using gateway::Offer;
using gateway::Verdict;
using testing::ElementsAre;
using enum QIDResponseCode;

inline constexpr int kBehaviourType = 211;
inline constexpr int kProductPass = 1001;
inline constexpr QLatin1StringView kStandardId = test::IdentitySession::kStandardId;

/// An upload envelope around a blob that has nothing but a purpose.
inline QByteArray envelopeFor(const QByteArray& purpose) {
    const QByteArray meta = "\x3A" + QByteArray(1, static_cast<char>(purpose.size())) + purpose;
    const QByteArray blob = "\x0A" + QByteArray(1, static_cast<char>(meta.size())) + meta;
    QByteArray envelope;
    CCryptoManager::mixEncrypt(
        blob, QLatin1StringView(build::kOnlinePublicKey),
        [&](bool, const auto& content, const auto& key) {
            envelope =
                *NVXRuxRequestBuilder::buildRequestwithCypherData(key, content).pbSerialize();
        });
    return envelope;
}

inline void upload(test::ScriptedTask& task) {
    task.sendCommand({NVXCommandType::Upload, {{kQidDataKey, envelopeFor("normal")}}});
}

struct Delegate : QIDValidateDelegate {
    void handleValidateRequest(const QidValidateRequest& request,
                               QidValidateCompletion onCompletion) override {
        handle(request, onCompletion);
    }

    std::function<void(const QidValidateRequest&, const QidValidateCompletion&)> handle;
};

/// The capture is one task that uploads at once and, like the real ones, ends by the product code.
class Identity : public testing::Test {
protected:
    Identity() {
        session.gateway.identity.setOffer(offer);
        const auto make = [this](const NVXRequest& request) {
            runs.push_back(request);
            task = std::make_shared<test::ScriptedTask>();
            task->onInvoke = onInvoke;
            task->onEvent = std::bind_front(&Identity::handleEvent, this);
            return test::ScriptedFactor::install(u"capture"_s, TaskList{task});
        };
        ClassRegistry::add(kBehaviourFactorClassName, BioAuthFactorClass{make});
    }

    void handleEvent(test::ScriptedTask& self, const NVXEvent& event,
                     const CompletionCallback& completion) {
        if (event.eventType == NVXEventType::Parameters) {
            verdicts.push_back(event.params);
            const bool passed = event.params.value(kVerdictReturnCodeKey) == kProductPass;
            self.finish(
                {.resultCode = passed ? NVXResultType::Success : NVXResultType::ServerRejection});
        } else if (completion) {
            holdsQuit ? heldQuits.push_back(completion) : completion(true, {{u"closed"_s, true}});
        }
    }

    static void settle() {
        test::drainMainQueue();
        EXPECT_TRUE(waitForGlobalQueue(test::kPatience));
        test::drainMainQueue();
    }

    /// Runs a session to its end, which must be one answer and a free manager.
    QIDResponse run(const QVariantMap& extParams = {},
                    const QString& qidId = test::IdentitySession::kId) {
        session.startAsOffered(extParams, qidId);
        return finish();
    }

    QIDResponse finish() {
        const QIDResponse response = session.waitForResponse().value();
        settle();
        EXPECT_EQ(session.responseCount(), 1U);
        EXPECT_EQ(response.retCode, response.code);
        EXPECT_FALSE(manager.isBusy());
        EXPECT_FALSE(KSVToastView::isShowing());
        return response;
    }

    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const gateway::Call& call : session.gateway.calls()) {
            names.push_back(call.operation);
        }
        return names;
    }

    QVariantMap withInitResponse(QVariantMap extParams = {}) const {
        const auto bytes = QByteArray::fromStdString(session.gateway.identity.initResponse("id"));
        extParams.insert(kQIDResponseKey, QString::fromLatin1(bytes.toBase64()));
        return extParams;
    }

    /// Passes each request on to the gateway's own judgement.
    std::shared_ptr<Delegate> installDelegate() {
        auto delegate = std::make_shared<Delegate>();
        delegate->handle = [this](const QidValidateRequest& request, const auto& completion) {
            const auto reply =
                session.gateway.identity.validate(request.pbSerialize()->toStdString());
            postToGlobal([completion, reply] {
                completion(
                    true, QidValidateResponse::pbDeserialize(QByteArray::fromStdString(reply)), {});
            });
        };
        manager.setValidateDelegate(delegate);
        return delegate;
    }

    KestovaIdentityManager& manager = KestovaIdentityManager::sharedInstance();
    Offer offer{{.type = kBehaviourType}};
    std::function<void(test::ScriptedTask&)> onInvoke = upload;
    bool holdsQuit = false;

    std::vector<NVXRequest> runs;
    std::shared_ptr<test::ScriptedTask> task;
    std::vector<QVariantMap> verdicts;
    std::vector<CompletionCallback> heldQuits;
    test::IdentitySession session;
};

} // namespace kestova::identity_test
