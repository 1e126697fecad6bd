/*
 * Turns a server's protocol into a running factor. A start makes the engine that last started
 * quit, unpacks the protocol, chooses a factor class by bio type and "ui", and hands the factor's
 * tasks to a fresh reactor on the main thread. Responses come back through the handler made in
 * `relay`, which clears the busy flag and lets the factor finish the response before the caller
 * sees it. A start that gets no factor or no tasks ends in `refuse` on the calling thread.
 */
#include "authengine/auth_engine.h"

#include "authengine/client_config.h"
#include "authengine/keys.h"
#include "authengine/reactor.h"
#include "core/settings/mutable_setting.h"
#include "platform/runtime/threads/main_thread.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kExitNotifications[] = {"quit"_L1, "closeuploadpage"_L1};

/// The values of "ui" that select the face factor, whatever known bio type they come with.
constexpr qint64 kFirstFaceUi = 992;
constexpr qint64 kLastFaceUi = 996;

constexpr QLatin1StringView kPlainFaceClassName{"WXFFaceDetect"};
constexpr QLatin1StringView kAssetFaceClassName{"HXEFacade"};

constexpr std::pair<qint64, QLatin1StringView> kFactorClassByBioType[] = {
    {100, kPlainFaceClassName},      {101, "NVXVoiceDetect"_L1},       {103, "QMFacade"_L1},
    {110, kDocumentFactorClassName}, {200, "NVXCardAndFace"_L1},       {201, kAssetFaceClassName},
    {202, "NVXFaceVoiceDetect"_L1},  {211, kBehaviourFactorClassName},
};

using PreviousEngine = Guarded<std::weak_ptr<NVXAuthEngine>>;

// False also when the class is not registered or has no readiness hook, so the caller then falls
// back to the plain face class.
bool isAssetReady(const QString& className) {
    const auto factorClass = ClassRegistry::find<BioAuthFactorClass>(className);
    return factorClass && factorClass->assetReady && factorClass->assetReady();
}

// Readiness is asked again at each lookup. Type 201 gives "HXEFacade" once its assets are ready
// and until then "WXFFaceDetect", the same class as type 100. A type outside the table, such as
// 102, gives nothing.
std::optional<QString> classNameBy(qint64 bioType) {
    for (const auto& [type, name] : kFactorClassByBioType) {
        if (type == bioType) {
            return name == kAssetFaceClassName && !isAssetReady(name) ? kPlainFaceClassName : name;
        }
    }
    return std::nullopt;
}

QVariantMap ioscfgOf(const RuxClientConfigContent& content) {
    return parseJsonObject(content.ioscfg.value_or(QString()).toUtf8()).value_or(QVariantMap());
}

/// Empty for a protocol without content.
QVariantMap ruxClientDictBy(const NVXRequest& request) {
    // JSON is nested as text here: the protocol is an object whose "content" is a string holding
    // another object, and that object's `ioscfg` is a string of JSON again. Each level needs its
    // own parse, and a level that fails to parse counts as empty.
    const QVariantMap protocol = parseJsonObject(request.protocol.toUtf8()).value_or(QVariantMap());
    const auto content =
        NVXLoadFromJSON<RuxClientConfigContent>(textValue(protocol.value(u"content"_s)));
    if (!content) {
        return {};
    }
    // A configuration without "eye" or "wifionly" counts as Wi-Fi only.
    const QVariantMap eye = ioscfgOf(*content).value(u"eye"_s).toMap();
    return {{kRuxClientConfig, QVariant::fromValue(*content)},
            {kRuxClientConfigResultType, qToUnderlying(NVXResultType::Success)},
            {kRuxClientConfigBioType, content->type},
            {kRuxClientConfigWifiOnly, boolValue(eye.value(u"wifionly"_s, true))}};
}

bool asksForFaceUi(const RuxClientConfigContent& content) {
    const qint64 ui = integerValue(ioscfgOf(content).value(u"ui"_s));
    return ui >= kFirstFaceUi && ui <= kLastFaceUi;
}

std::shared_ptr<IBioAuthFactor> makeFactor(const QString& className, const NVXRequest& request) {
    const auto factorClass = ClassRegistry::find<BioAuthFactorClass>(className);
    return factorClass ? factorClass->initWithRequest(request) : nullptr;
}

} // namespace

// The observers capture the shared callback holder, not the engine, so a notification never
// touches an engine that is being destroyed. The holder is read when the notification arrives,
// which lets `setEcb` be called after construction. The first reactor exists from here on so that
// `exec` has one before any run.
NVXAuthEngine::NVXAuthEngine() : reactor_(std::make_shared<NVXReactor>()) {
    for (const QLatin1StringView name : kExitNotifications) {
        exitObservations_.push_back(observeNotification(name, [ecb = ecb_](const QVariantMap&) {
            if (const ExitCallback callback = ecb->get()) {
                callback(true, {});
            }
        }));
    }
}

void NVXAuthEngine::authWithRequest(const NVXRequest& request, ResponseCallback callback) {
    const auto self = shared_from_this(); // The callback may drop the engine.
    isBusy_ = true;
    // The previous engine may be this one. Its quit must therefore go out before `reactor_` is
    // replaced below, or it would reach the new run instead of the old. A call without a callback
    // still quits the earlier run.
    if (const auto previous = immortal<PreviousEngine>().exchange(self).lock()) {
        previous->exec({NVXCommandType::Quit});
    }
    if (!callback) {
        isBusy_ = false;
        return;
    }
    // A pipeline that has ended stays ended.
    const auto reactor = std::make_shared<NVXReactor>();
    reactor_.set(reactor);

    const QVariantMap parsed = ruxClientDictBy(request);
    // If parsing gave an empty dictionary, this is a default-constructed content, and its token
    // replaces that of an earlier run.
    const auto content = parsed.value(kRuxClientConfig).value<RuxClientConfigContent>();
    token_.set(content.token);
    const auto className = classNameBy(integerValue(parsed.value(kRuxClientConfigBioType)));
    if (!className) {
        refuse(callback, NVXResultType::UnknownFactor, u"bioengine task fail"_s);
        return;
    }
    // The "ui" value overrides only a known bio type: type 100 with "ui" 994 makes the face
    // factor, while type 102 has already been refused above.
    const auto factor =
        makeFactor(asksForFaceUi(content) ? kFaceFactorClassName : *className, request);
    if (!factor) {
        refuse(callback, NVXResultType::EngineFailure, u"bio instance fail"_s);
        return;
    }
    auto tasks = factor->getTasks();
    if (!tasks) {
        refuse(callback, NVXResultType::EngineFailure, u"bioengine task emptey"_s);
        return;
    }

    // The reactor must have its tasks and factor before the post, because the main thread may run
    // it at once. The posted work holds this very reactor, so a later start that replaces
    // `reactor_` cannot redirect it.
    reactor->setTaskList(std::move(*tasks));
    reactor->setFactor(factor);
    postToMain([reactor, config = factor->getGlobalConfig(),
                handler = relay(factor, std::move(callback))] {
        reactor->runWithGlobalConfig(config, handler);
    });
}

ResponseCallback NVXAuthEngine::relay(std::weak_ptr<IBioAuthFactor> factor,
                                      ResponseCallback callback) {
    // The factor is held weakly, so the handler does not prolong its life; once it is gone,
    // responses pass on without its finishing step. The busy flag is cleared first, so the
    // callback already finds the engine idle and may start another run.
    return [markIdle = weakly(this, [this] { isBusy_ = false; }), factor = std::move(factor),
            callback = std::move(callback)](NVXResponse response) {
        markIdle();
        if (const auto living = factor.lock()) {
            living->finalizeResponse(response);
        }
        callback(response);
    };
}

void NVXAuthEngine::refuse(const ResponseCallback& callback, NVXResultType type,
                           const QString& reason) {
    // Cleared before the callback for the same reason as in `relay`. The sub-code and message are
    // the same for every refusal; only the type and reason tell them apart.
    isBusy_ = false;
    callback({.resultType = type,
              .failReason = reason,
              .retCodeSub = kSystemErrorSubCode,
              .retMessageSub = kSystemErrorSubMessage,
              .successResult = std::nullopt});
}

void NVXAuthEngine::exec(const NVXCommand& command, CompletionCallback completion) {
    reactor_.get()->exec(command, std::move(completion));
}

QString NVXAuthEngine::version() const {
    return KestovaMutableSetting::getInstance().bioAuthEngineVersion();
}

QString NVXAuthEngine::getVersion() {
    return u"1.2.0"_s;
}

} // namespace kestova
