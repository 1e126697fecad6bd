// A page's call through the JS bridge and back, beside one bare evaluation of script.

#include "platform/runtime/literals.h"
#include "side_by_side.h"
#include "support/screen.h"
#include "support/sessions/test_gateway.h"
#include "support/sessions/web_page.h"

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

void evaluateOnce(const WebPage& page) {
    bool isBack = false;
    page.controller()->contentView()->evaluate(u"1"_s, [&](const QVariant&) { isBack = true; });
    serveEventsUntilSet(isBack);
}

/// In a page that does nothing else; between calls an evaluation meets what those leave behind.
void BareEvaluation(benchmark::State& state) {
    OpenPage host;
    const WebPage page = host.open();
    for (auto _ : state) {
        evaluateOnce(page);
    }
}

/// The page calls again as soon as it is answered, so from one reply to the next call is one whole
/// round trip.
void measureCalls(benchmark::State& state, const QString& preparation) {
    bool isCalled = false;
    JsApiCallback reply;
    serveJsApi(u"ping"_s, [&](auto&, auto&, const JsApiCallback& callback) {
        reply = callback;
        isCalled = true;
    });
    OpenPage host;
    const WebPage page = host.open();
    page.evaluate(preparation + "; (function next() { WallexJSBridge.call('ping', next); })()"_L1);
    serveEventsUntilSet(isCalled);

    const auto roundTrip = [&] {
        reply(QVariantMap());
        serveEventsUntilSet(isCalled);
    };
    measureSideBySide(state, roundTrip, [&] { evaluateOnce(page); });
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
