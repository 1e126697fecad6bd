// What the encrypted envelope adds to a POST, and what a monitor record costs its writer.

#include "authengine/gateway/gateway_facade.h"
#include "core/crypto/crypto_manager.h"
#include "core/log/log_monitor.h"
#include "core/log/service/log_service.h"
#include "core/settings/mutable_setting.h"
#include "platform/runtime/http_client.h"
#include "platform/runtime/threads/queues.h"
#include "support/echo_messages.h"
#include "support/sessions/test_gateway.h"

#include <benchmark/benchmark.h>

#include <future>

namespace kestova {
namespace {

// The gateway keeps every request, so the number of calls is fixed.
constexpr int kCalls = 100;
constexpr qsizetype kPayloadSize = 1 << 20;

/// How long `start` takes to call back, in seconds.
double timeOf(const std::function<void(const std::function<void(bool)>&)>& start) {
    const auto outcome = std::make_shared<std::promise<bool>>();
    const auto before = std::chrono::steady_clock::now();
    start([outcome](bool success) { outcome->set_value(success); });
    if (!outcome->get_future().get()) {
        throw std::runtime_error("the gateway refused a request");
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
}

/// The call's time includes the gateway's decrypting; the plain POST has none.
void rpcBesidePlainPost(benchmark::State& state) {
    test::TestGateway server;
    server.serveOperation("take", [](const auto&) { return "taken"; });
    server.serve("/plain", [](const auto&) { return gateway::Response{.body = "taken"}; });
    const test::BytesMessage payload(QByteArray(kPayloadSize, 'x'));
    const QVariantMap config = NVXGatewayFacade::configFor<test::BytesMessage>(u"take"_s);
    const QString publicKey = KestovaMutableSetting::getInstance().pubkey();

    double rpc = 0;
    double bare = 0;
    for (auto _ : state) {
        bare += timeOf([&](const auto& done) {
            CCryptoManager::mixEncrypt(
                payload.bytes, publicKey, [&](bool, const auto& cipher, const auto&) {
                    sendHttpRequest(
                        {"POST", server.address("/plain"), {{"Content-Type", "a/b"}}, cipher},
                        [done](const HttpReply& reply) {
                            done(reply.status == HttpReply::kStatusOk);
                        });
                });
        });
        const double seconds = timeOf([&](const auto& done) {
            NVXGatewayFacade().request(payload, config,
                                       [done](bool success, const auto&...) { done(success); });
        });
        rpc += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["bare_ms"] = {bare * 1000, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = rpc / bare;
}
BENCHMARK(rpcBesidePlainPost)->Iterations(kCalls)->UseManualTime()->Unit(benchmark::kMillisecond);

/// With the log service running, and its queues at work behind the writer.
void monitorRecord(benchmark::State& state) {
    const test::TestGateway server;
    KestovaLogMonitor::setURL(server.address(server.kLogPath));
    const KestovaLogMonitor monitor({{u"sceneId"_s, u"benchmark"_s}});
    const QVariantMap details{{u"vidcnt"_s, 2}, {u"faceQuality"_s, 87.5}, {u"result"_s, u"true"_s}};
    for (auto _ : state) {
        monitor.addMonitorLoagWithActionId(kMonitorActionEvent, 0, details, u"imageUploadStart"_s);
    }
    waitForGlobalQueue(60s);
    KSVLogService::destroy();
}
BENCHMARK(monitorRecord)->Iterations(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kestova
