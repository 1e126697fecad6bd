#include "web/handlers/screen_handlers.h"

#include "kestova/main_screen.h"
#include "platform/runtime/literals.h"
#include "platform/ui/images.h"
#include "platform/ui/screen/alert_queue.h"
#include "web/handlers/call.h"
#include "web/handlers/loading_box.h"
#include "web/handlers/toast.h"
#include "web/utils.h"

namespace kestova {
namespace {

/// Does nothing for a page that is not on show.
void withPageOnMain(const QVariantMap& context, const std::function<void(ViewController&)>& work) {
    if (const auto page = callingPage(context)) {
        KSVUtils::KSVMainThread([&] { work(*page); });
    }
}

QPoint screenCenterIn(ViewController& page) {
    const MainScreen* screen = page.screen();
    const QWidget* view = page.view();
    const int top = screen ? view->mapFromGlobal(screen->mapToGlobal(QPoint())).y() : 0;
    return {view->width() / 2, top + (screen ? screen : view)->height() / 2};
}

} // namespace

void KSVSetTitleJsApiHandler::handle(const QVariantMap& data, const QVariantMap& context,
                                     const JsApiCallback& callback) {
    withPageOnMain(context,
                   [&](ViewController& page) { page.setTitle(textMember(data, "title"_L1)); });
    callback(QVariantMap());
}

void KSVHideBackButtonJsApiHandler::handle(const QVariantMap&, const QVariantMap& context,
                                           const JsApiCallback& callback) {
    withPageOnMain(context, [](ViewController& page) {
        page.setHidesBackButton(true);
        page.setBarButton(std::nullopt);
    });
    callback(QVariantMap());
}

void KSVShowAlertApiHandler::handle(const QVariantMap& data, const QVariantMap& context,
                                    const JsApiCallback& callback) {
    const auto button = [&](QLatin1StringView titleKey, const QVariantMap& reply) {
        return AlertButton{textMember(data, titleKey), [callback, reply] { callback(reply); }};
    };
    const Alert alert{
        .title = textMember(data, "title"_L1),
        .message = textMember(data, "message"_L1),
        .buttons = {button("positive"_L1, {{u"result"_s, u"true"_s}}), button("negative"_L1, {})}};
    withPageOnMain(context,
                   [&](ViewController& page) { presentAlertInTurn(page.weak_from_this(), alert); });
}

void KSVShowLoadingApiHandler::handle(const QVariantMap&, const QVariantMap& context,
                                      const JsApiCallback&) {
    withPageOnMain(context, [](ViewController& page) {
        qCDebug(webLog) << "bound:" << page.view()->rect();
        new LoadingBox(page.view(), screenCenterIn(page));
    });
}

void KSVHideLoadingApiHandler::handle(const QVariantMap&, const QVariantMap& context,
                                      const JsApiCallback&) {
    withPageOnMain(context, [](ViewController& page) {
        LoadingBox* latest = nullptr;
        for (QObject* child : page.view()->children()) {
            if (auto* box = dynamic_cast<LoadingBox*>(child)) {
                latest = box;
            }
        }
        delete latest;
    });
}

void KSVToastJsApiHandler::handle(const QVariantMap& data, const QVariantMap&,
                                  const JsApiCallback& callback) {
    KSVUtils::KSVMainThread([&] {
        HXToast::showImage(namedImage(pageShellResource(u"psl_success"_s)),
                           textMember(data, "content"_L1));
    });
    callback(QVariantMap());
}

} // namespace kestova
