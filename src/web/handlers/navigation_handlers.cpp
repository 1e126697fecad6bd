#include "web/handlers/navigation_handlers.h"

#include "kestova/navigation_controller.h"
#include "kestova/web.h"
#include "platform/runtime/literals.h"
#include "web/handlers/call.h"
#include "web/utils.h"
#include "web/web_service.h"

namespace kestova {
namespace {

std::shared_ptr<NavigationController> callingNavigation(const QVariantMap& context) {
    const auto page = callingPage(context);
    return page ? page->navigationController() : nullptr;
}

std::shared_ptr<KSVWebViewController> callingWebPage(const QVariantMap& context) {
    return std::dynamic_pointer_cast<KSVWebViewController>(callingPage(context));
}

bool mayOpen(const KSVWebViewController& opener, const QUrl& url) {
    return !url.isLocalFile() || opener.contentView()->mayRead(url.toLocalFile());
}

void pushPage(const std::shared_ptr<KSVWebViewController>& opener, const QString& address,
              const JsApiCallback& callback) {
    const auto navigation = opener->navigationController();
    if (!navigation || !mayOpen(*opener, QUrl(address))) {
        return;
    }
    const auto page =
        KSVWebService::sharedInstance()->viewControllerWithConfig({{kKSVURLKey, address}});
    page->setDataDelegate(opener);
    navigation->push(page, true, [callback] { callback(QVariantMap()); });
}

} // namespace

void KSVPopToJsApiHandler::handle(const QVariantMap& data, const QVariantMap& context,
                                  const JsApiCallback& callback) {
    KSVUtils::KSVMainThread([&] {
        const auto navigation = callingNavigation(context);
        const qint64 index = integerValue(data.value("index"_L1));
        if (navigation && index <= 0 && index > -std::ssize(navigation->viewControllers())) {
            const auto target = navigation->viewControllers().end()[index - 1];
            navigation->popTo(target, false);
        }
    });
    callback(QVariantMap());
}

void KSVPopWindowJsApiHandler::handle(const QVariantMap& data, const QVariantMap& context,
                                      const JsApiCallback& callback) {
    KSVUtils::KSVMainThread([&] {
        const auto page = callingWebPage(context);
        const auto navigation = callingNavigation(context);
        // A page that is sliding out still counts as on show, and must not pop another.
        if (!page || !navigation || page->isBeingPopped()) {
            return;
        }
        if (const auto opener = page->dataDelegate(); opener && data.contains("data"_L1)) {
            opener->passData(data.value("data"_L1));
        }
        navigation->pop(true);
    });
    callback(QVariantMap());
}

void KSVPushWindowJsApiHandler::handle(const QVariantMap& data, const QVariantMap& context,
                                       const JsApiCallback& callback) {
    const QString suffix = textMember(data, "url"_L1);
    const QVariant param = data.value("param"_L1);
    if (suffix.isEmpty() || (param.isValid() && !dictionaryValue(param))) {
        callback(QVariantMap());
        return;
    }
    KSVUtils::KSVMainThread([&] {
        const auto page = callingWebPage(context);
        if (!page || !page->contentView()) {
            return;
        }
        page->contentView()->evaluate(
            u"document.location.href"_s,
            [weakPage = std::weak_ptr(page), suffix, callback](const QVariant& href) {
                const auto opener = weakPage.lock();
                const auto address = parseUrl(href.toString(), suffix);
                if (opener && address) {
                    pushPage(opener, *address, callback);
                }
            });
    });
}

std::optional<QString> KSVPushWindowJsApiHandler::parseUrl(const QString& href,
                                                           const QString& suffix) {
    if (suffix.startsWith("http"_L1)) {
        return suffix;
    }
    const qsizetype slash = href.lastIndexOf(u'/');
    if (slash < 0) {
        return std::nullopt;
    }
    return href.first(suffix.startsWith(u'/') ? slash : slash + 1) + suffix;
}

void KSVOPenNFCJsApiHandler::handle(const QVariantMap&, const QVariantMap& context,
                                    const JsApiCallback&) {
    KSVUtils::KSVMainThread([&] {
        if (const auto navigation = callingNavigation(context)) {
            navigation->push(NFCScreenClasses::create(kNFCScreenClassName), true);
        }
    });
}

void KSVScanQRJsApiHandler::handle(const QVariantMap&, const QVariantMap& context,
                                   const JsApiCallback& callback) {
    KSVUtils::KSVMainThread([&] {
        const auto navigation = callingNavigation(context);
        if (const auto scanner =
                navigation ? QRScannerClasses::create(kQRScannerClassName) : nullptr) {
            scanner->setCallBack(callback);
            navigation->push(scanner, true);
        }
    });
}

} // namespace kestova
