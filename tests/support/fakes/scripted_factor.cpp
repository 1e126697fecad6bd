/*
 * Lets a test play the part of authentication tasks and factors: invocations and events are
 * recorded and then passed to the test's hook, if one is set.
 */
#include "support/fakes/scripted_factor.h"

#include "core/util/utils.h"

namespace kestova::test {

void ScriptedTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    // Stored first, so the hook can already read `pipeInfo()`.
    pipeInfo_.set(pipeInfo);
    calls(u"invoke"_s);
    if (onInvoke) {
        onInvoke(*this);
    }
}

void ScriptedTask::processEvent(const NVXEvent& event, const CompletionCallback& completion) {
    calls(u"event %1"_s.arg(qToUnderlying(event.eventType)));
    if (onEvent) {
        onEvent(*this, event, completion);
    } else if (completion) {
        completion(true, event.params);
    }
}

void ScriptedTask::reset() {
    IBioAuthTask::reset();
    calls(u"reset"_s);
}

std::shared_ptr<ScriptedFactor> ScriptedFactor::install(const QString& className,
                                                        std::optional<TaskList> tasks) {
    auto factor = std::make_shared<ScriptedFactor>();
    factor->tasks_ = std::move(tasks);
    // Weak, so the registered class does not keep the factor alive; once its owners let go, the
    // class yields null.
    const auto give = [weak = std::weak_ptr(factor)](const NVXRequest&) { return weak.lock(); };
    ClassRegistry::add(className, BioAuthFactorClass{give});
    return factor;
}

QString protocolText(int bioType, const QVariantMap& ioscfg) {
    // The JSON nests twice: `ioscfg` is text inside `content`, which is text itself.
    const QVariantMap content{
        {"token", "token"}, {"type", bioType}, {"ioscfg", NVXUtils::convertToJSONString(ioscfg)}};
    return NVXUtils::convertToJSONString(
        QVariantMap{{"content", NVXUtils::convertToJSONString(content)}});
}

} // namespace kestova::test
