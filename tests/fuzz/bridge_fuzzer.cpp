// A page's queue of bridge messages, through the shipped registry into the real handlers.

#include "fuzz/qt_input.h"
#include "orchestration/flow/foundation.h"
#include "orchestration/pages/js_api_handlers.h"
#include "platform/storage/folders.h"
#include "support/screen.h"
#include "support/wait.h"
#include "web/bridge/js_api_manager.h"
#include "web/bridge/js_bridge.h"
#include "web/handlers/register_classes.h"

#include <QDir>

using namespace kestova;

namespace {

/// These would contact whatever address the input names.
bool reachesNetwork(const QString& api, const QVariantMap& data) {
    static const QStringList calls{u"pushWindow"_s,  u"kestovaFacade"_s,        u"sendRpc"_s,
                                   u"httpRequest"_s, u"plainTextHttpRequest"_s, u"startEkyc"_s,
                                   u"startLinkup"_s};
    return calls.contains(api) || calls.contains(data.value(u"action"_s).toString());
}

struct Handlers : KSVJsApiManager {
    Handlers() {
        web::registerClasses();
        orchestration::registerClasses();
        registerJsApiBundle(u"PageShellLite.bundle"_s);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto messages = KSVJsBridge::deserialize(QString::fromUtf8(test::qtInput(data, size)));
    if (!messages) {
        return 0;
    }
    const test::Screen screen;
    const auto page = std::make_shared<ViewController>();
    screen.navigation()->push(page, false);
    const auto run = std::make_shared<KSVTesselContext>(screen.host(), QVariantMap(), QVariantMap(),
                                                        TaskConfigs(), QVariantMap());
    KSVTesselFoundation::sharedInstance().setContext(run);

    for (const QVariant& message : *messages) {
        const QString api = message.toMap().value(u"handlerName"_s).toString();
        const QVariantMap parameters = message.toMap().value(u"data"_s).toMap();
        if (!reachesNetwork(api, parameters)) {
            immortal<Handlers>().handleJsApi(api, parameters,
                                             {{kKSVViewControllerKey, QVariant::fromValue(page)}},
                                             KSVJsBridge::serialize);
        }
    }

    // What the end of a run reads of all that the page has stored.
    KSVTesselFoundation::buildRequestWithNextindex(run, 0);
    run->getResponse();
    KSVTesselFoundation::sharedInstance().dismissWaitingViews();
    test::drainMainQueue();
    QDir(libraryFolder()).removeRecursively();
    return 0;
}
