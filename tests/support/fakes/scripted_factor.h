#pragma once

#include "authengine/factor.h"
#include "support/wait.h"

namespace kestova::test {

/// A task that does what its test tells it, and notes what the pipeline does to it.
class ScriptedTask : public IBioAuthTask {
public:
    explicit ScriptedTask(const QString& name = u"task"_s) : IBioAuthTask(name) {}

    using IBioAuthTask::finish;
    using IBioAuthTask::sendCommand;

    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    void processEvent(const NVXEvent& event, const CompletionCallback& completion) override;
    QVariantMap getConfig() const override { return config; }
    void reset() override;
    PipeInfo pipeInfo() const override { return pipeInfo_.get(); }

    QVariantMap config;
    std::function<void(ScriptedTask&)> onInvoke;
    /// Without it, every event is answered at once.
    std::function<void(ScriptedTask&, const NVXEvent&, const CompletionCallback&)> onEvent;

    /// "invoke", "reset" and "event N", in order.
    Recorder<QString> calls;

private:
    Guarded<PipeInfo> pipeInfo_;
};

/// A factor that runs the tasks it is given, and signs every response with its token.
class ScriptedFactor : public IBioAuthFactor {
public:
    /// Makes the engine use this very object for the class `className`.
    static std::shared_ptr<ScriptedFactor> install(const QString& className,
                                                   std::optional<TaskList> tasks);

    std::optional<TaskList> getTasks() override { return tasks_; }
    PipeInfo getGlobalConfig() override { return globalConfig; }
    void finalizeResponse(NVXResponse& response) override { response.token = u"finalized"_s; }
    QString factorName() const override { return u"scripted"_s; }
    void onEngineWillRestart(const PipeInfo&) override { ++restarts; }

    const PipeInfo globalConfig = std::make_shared<SharedDictionary>();
    int restarts = 0;

private:
    std::optional<TaskList> tasks_;
};

/// A protocol text as the server issues it, without a signature.
QString protocolText(int bioType, const QVariantMap& ioscfg = {});

} // namespace kestova::test
