// A page's call through the JS bridge and back, beside one bare evaluation of script.

#include "platform/runtime/literals.h"
#include "support/screen.h"
#include "support/test_gateway.h"
#include "support/web_page.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace kestova::test {
namespace {

struct OpenPage {
    OpenPage() { gateway.serveFile("/page.html", "<body>"); }

    WebPage open() { return WebPage::open(screen, gateway.address("/page.html")); }

    TestGateway gateway;
    Screen screen;
};

void serveEventsUntilSet(bool& flag) {
    while (!std::exchange(flag, false)) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void BareEvaluation(benchmark::State& state) {
    OpenPage host;
    const WebPage page = host.open();
    bool isBack = false;
    for (auto _ : state) {
        page.controller()->contentView()->evaluate(u"1"_s, [&](const QVariant&) { isBack = true; });
        serveEventsUntilSet(isBack);
    }
}

/// Each call is made from the reply to the one before, so an iteration is one whole round trip.
void measureCalls(benchmark::State& state, const QString& preparation) {
    const auto isCalled = std::make_shared<bool>();
    serveJsApi(u"ping"_s, [isCalled](auto&, auto&, const JsApiCallback& callback) {
        *isCalled = true;
        callback(QVariantMap());
    });
    OpenPage host;
    const WebPage page = host.open();
    page.evaluate(preparation + "; (function next() { WallexJSBridge.call('ping', next); })()"_L1);
    for (auto _ : state) {
        serveEventsUntilSet(*isCalled);
    }
    page.evaluate(u"WallexJSBridge.call = () => {}; 0"_s);
}

void BridgeCall(benchmark::State& state) {
    measureCalls(state, {});
}

/// Pages are promised their reply after a timer of 1 ms. This shows what the rest costs.
void BridgeCallWithoutReplyTimer(benchmark::State& state) {
    measureCalls(state, u"setTimeout = work => queueMicrotask(work)"_s);
}

BENCHMARK(BareEvaluation)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BridgeCall)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BridgeCallWithoutReplyTimer)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kestova::test
