#include "support/sessions/web_page.h"

#include "kestova/web.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "support/files.h"
#include "support/wait.h"
#include "web/web_service.h"

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

namespace kestova::test {
namespace {

class FunctionHandler : public KSVJsApiHandler {
public:
    explicit FunctionHandler(JsApi function) : function_(std::move(function)) {}

    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override {
        function_(data, context, callback);
    }

private:
    JsApi function_;
};

void require(bool condition, const QString& awaited) {
    if (!condition) {
        throw std::runtime_error("waited in vain for " + awaited.toStdString());
    }
}

} // namespace

WebPage::WebPage(std::shared_ptr<KSVWebViewController> controller)
    : controller_(std::move(controller)) {}

WebPage WebPage::push(Screen& screen, const QString& address, QVariantMap config) {
    config.insert(kKSVURLKey, address);
    const auto page = KSVWebService::sharedInstance()->viewControllerWithConfig(config);
    screen.navigation()->push(page, false);
    return WebPage(page);
}

WebPage WebPage::onTop(Screen& screen, const QString& part) {
    std::shared_ptr<KSVWebViewController> page;
    const auto isReady = [&] {
        page = std::dynamic_pointer_cast<KSVWebViewController>(
            screen.navigation()->topViewController());
        return page && page->contentView()->url().toString().contains(part) &&
               WebPage(page).evaluate(u"window.WallexJSBridge?.init === null"_s).toBool();
    };
    require(waitUntil(isReady), u"the page "_s + part);
    return WebPage(page);
}

WebPage WebPage::open(Screen& screen, const QString& address, const QVariantMap& config) {
    push(screen, address, config);
    return onTop(screen);
}

QVariant WebPage::evaluate(const QString& script) const {
    const Recorder<QVariant> result;
    // Chromium forgets a script whose document is replaced first.
    const auto navigation = QObject::connect(controller_->contentView(), &WebView::urlChanged,
                                             [result] { result({}); });
    controller_->contentView()->evaluate(script, result);
    const bool isDone = result.waitFor();
    QObject::disconnect(navigation);
    require(isDone, script);
    return result.last();
}

bool WebPage::waitFor(const QString& expression) const {
    return waitUntil([&] { return evaluate(u"Boolean(%1)"_s.arg(expression)).toBool(); });
}

void WebPage::send(const QString& api, const QVariant& data) const {
    evaluate(
        uR"((list => WallexJSBridge.call("%1", %2, reply => list.push(reply)))(
                     (window.replies ??= {})["%1"] = []))"_s.arg(
            api, QString::fromUtf8(toJson(data).value())));
}

QVariant WebPage::reply(const QString& api) const {
    require(waitFor(u"replies['%1'].length"_s.arg(api)), u"a reply of "_s + api);
    const QVariant text = evaluate(u"JSON.stringify(replies['%1'][0])"_s.arg(api));
    return parseJson(text.toString().toUtf8()).value_or(QVariant());
}

QVariant WebPage::call(const QString& api, const QVariant& data) const {
    send(api, data);
    return reply(api);
}

bool WebPage::hasReplied(const QString& api) const {
    call(u"unregistered"_s);
    return evaluate(u"replies['%1'].length > 0"_s.arg(api)).toBool();
}

bool WebPage::click(const QString& id) const {
    const QString element = u"document.getElementById('%1')"_s.arg(id);
    if (!waitFor(element + "?.disabled === false"_L1)) {
        return false;
    }
    controller_->contentView()->evaluate(element + ".click()"_L1);
    return true;
}

void serveJsApi(const QString& api, JsApi handler) {
    JsApiHandlerClasses::add(api, [handler] { return std::make_shared<FunctionHandler>(handler); });
    const QTemporaryDir bundle;
    writeFile(bundle.filePath(u"Config.plist"_s),
              uR"(<plist><dict><key>jsapis</key><array><dict>
                      <key>jsApi</key><string>%1</string><key>name</key><string>%1</string>
                  </dict></array></dict></plist>)"_s.arg(api)
                  .toUtf8());
    KSVWebService::sharedInstance()->registerJsApi(
        QDir(QDir(MainBundle::path()).canonicalPath()).relativeFilePath(bundle.path()));
}

QVariant json(const QByteArray& text) {
    return parseJson(text).value();
}

} // namespace kestova::test
