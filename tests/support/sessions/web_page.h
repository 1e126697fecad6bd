#pragma once

#include "support/screen.h"
#include "web/web_view_controller.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace kestova::test {

/// Runs script in a real page, and waits for what comes of it.
class WebPage {
public:
    explicit WebPage(std::shared_ptr<KSVWebViewController> controller);

    /// Pushes a new page onto the screen, without waiting for it to load.
    static WebPage push(Screen& screen, const QString& address, QVariantMap config = {});

    /// Waits until the top of the stack is a page whose address contains `part` and whose bridge is
    /// ready. Throws when none comes.
    static WebPage onTop(Screen& screen, const QString& part = {});

    /// Pushes a page and waits for its bridge.
    static WebPage open(Screen& screen, const QString& address, const QVariantMap& config = {});

    const std::shared_ptr<KSVWebViewController>& controller() const { return controller_; }

    QVariant evaluate(const QString& script) const;

    /// False when the expression never became true.
    [[nodiscard]] bool waitFor(const QString& expression) const;

    /// Calls a JS API. Its replies collect in the page's array `replies[api]`.
    void send(const QString& api, const QVariant& data = QVariantMap()) const;
    /// Waits for the reply to the last call of `api`. Throws when none comes.
    QVariant reply(const QString& api) const;
    QVariant call(const QString& api, const QVariant& data = QVariantMap()) const;

    /// Whether `api` has answered by the time that a later call has.
    bool hasReplied(const QString& api) const;

    /// Waits for the element with that id to be enabled, and clicks it.
    [[nodiscard]] bool click(const QString& id) const;

private:
    std::shared_ptr<KSVWebViewController> controller_;
};

using JsApi = std::function<void(const QVariantMap& data, const QVariantMap& context,
                                 const JsApiCallback& callback)>;

/// Lets pages reach `handler` under the API name `api`.
void serveJsApi(const QString& api, JsApi handler);

/// For expected values: `json(R"({"a": 1})")`.
QVariant json(const QByteArray& text);

} // namespace kestova::test
