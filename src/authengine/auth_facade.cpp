/*
 * Stands between callers and the engine class, which it registers on first need and then looks up
 * by name. Each run gets a new engine, kept in `cls_`, where `exec` and `isBusy` find it until the
 * next run replaces it.
 */
#include "authengine/auth_facade.h"

#include "authengine/auth_engine.h"
#include "kestova/class_registry.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/work.h"

#include <mutex>

namespace kestova {
namespace {

using Engines = ClassFamily<NVXAuthEngine>;

// Registration has to come before the lookup, or the first caller would find no engine.
bool hasEngineClass() {
    authengine::registerClasses();
    return ClassRegistry::contains(kAuthEngineClassName);
}

} // namespace

void authengine::registerClasses() {
    // Threads that arrive together wait here until the class is registered, so none of them looks
    // it up too early.
    static std::once_flag once;
    std::call_once(once, [] { Engines::add<NVXAuthEngine>(kAuthEngineClassName); });
}

std::optional<QString> BioAuthFacade::getBioMetaInfo() {
    return hasEngineClass() ? std::optional(NVXAuthEngine::getBioMetaInfo()) : std::nullopt;
}

void BioAuthFacade::preLoad() {
    if (hasEngineClass()) {
        NVXAuthEngine::preLoad();
    }
}

void BioAuthFacade::authWithRequest(const NVXRequest& request, ResponseCallback callback) {
    const auto engine = hasEngineClass() ? Engines::create(kAuthEngineClassName) : nullptr;
    // The earlier engine lives on until the new one has told it to quit.
    const auto earlier = cls_.exchange(engine);
    if (engine) {
        engine->authWithRequest(request, std::move(callback));
    } else if (callback) {
        callback({.resultType = NVXResultType::EngineFailure,
                  .failReason = u"无法实例化Engine"_s,
                  .successResult = std::nullopt});
    }
}

void BioAuthFacade::exec(const NVXCommand& command, CompletionCallback completion) {
    // The local pointer keeps the engine alive through the call, even if another thread starts a
    // run and replaces it.
    if (const auto engine = cls_.get()) {
        runContained([&] { engine->exec(command, std::move(completion)); });
    } else if (completion) {
        completion(true, {});
    }
}

bool BioAuthFacade::isBusy() const {
    const auto engine = cls_.get();
    return engine && engine->isBusy();
}

QString BioAuthFacade::version() const {
    return u"1.0"_s;
}

} // namespace kestova
