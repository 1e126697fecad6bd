#include "orchestration/sample/presenter.h"

#include "kestova/configurator.h"
#include "kestova/facade.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"

#include <QLoggingCategory>

namespace kestova {
namespace {

Q_LOGGING_CATEGORY(sampleLog, "kestova.sample")

constexpr QLatin1StringView kPlaceholderKey{"your public key"};

void tellHost(void (KestovaWireframe::*operation)(const KSVResponse&),
              const KSVResponse& response) {
    postToMain([operation, response] {
        if (const auto host = KestovaConfigurator::shared().delegate()) {
            std::invoke(operation, host, response);
        }
    });
}

void start(const KSVRequest& request) {
    KSVFacade::sharedInstance().startWithRequest(
        request,
        [](const KSVResponse& response) {
            qCDebug(sampleLog).noquote() << "resp:" << response.retcode << response.extInfo;
            tellHost(&KestovaWireframe::flowDidComplete, response);
        },
        [](const KSVResponse& response) {
            tellHost(&KestovaWireframe::flowWasInterrupted, response);
        });
}

} // namespace

void KestovaPresenter::handleButtonTap() {
    qCDebug(sampleLog).noquote() << "meta:" << KSVFacade::getMetaInfo();
    const auto controller = std::dynamic_pointer_cast<ViewController>(view.lock());
    if (!controller) {
        return;
    }
    const KSVRequest request{clientCfg,
                             {{kKSVCurrentViewControllerKey, QVariant::fromValue(controller)},
                              {kKSVPubkey, QString(kPlaceholderKey)},
                              {kKSVLocaleKey, u"ID"_s}}};
    postToMain([request] { start(request); });
}

} // namespace kestova
