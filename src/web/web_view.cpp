#include "web/web_view.h"

#include "platform/runtime/threads/main_thread.h"
#include "platform/storage/user_defaults.h"
#include "web/browser.h"
#include "web/user_agent.h"

#include <QChildEvent>
#include <QFileInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace kestova {
namespace {

QWebEngineProfile* profileWithUserAgent() {
    QWebEngineProfile* profile = Browser::instance().profile();
    const QString userAgent = UserDefaults::value(kUserAgentKey).toString();
    if (profile->httpUserAgent() != userAgent) {
        profile->setHttpUserAgent(userAgent);
    }
    return profile;
}

} // namespace

class WebView::FileGuard : public QWebEngineUrlRequestInterceptor {
public:
    FileGuard(WebView& view, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), view_(view) {}

    void interceptRequest(QWebEngineUrlRequestInfo& request) override {
        const QUrl url = request.requestUrl();
        if (url.isLocalFile() && !view_.mayRead(url.toLocalFile())) {
            request.block(true);
        }
    }

private:
    WebView& view_;
};

class WebView::Page : public QWebEnginePage {
public:
    explicit Page(WebView& view) : QWebEnginePage(profileWithUserAgent(), &view), view_(view) {
        setUrlRequestInterceptor(new FileGuard(view, this));
        connect(this, &QWebEnginePage::newWindowRequested, this,
                [this](const QWebEngineNewWindowRequest& request) {
                    // Chromium is still inside the old document's request here.
                    QMetaObject::invokeMethod(
                        this, [this, url = request.requestedUrl()] { load(url); },
                        Qt::QueuedConnection);
                });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        const auto delegate = view_.delegate_.lock();
        return !delegate || delegate->decidePolicyForNavigationAction(view_, url);
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& line, int,
                                  const QString&) override {
        if (const auto delegate = view_.delegate_.lock()) {
            delegate->didWriteToConsole(view_, line);
        }
    }

    void javaScriptAlert(const QUrl&, const QString& message) override {
        if (view_.alertHandler_) {
            view_.alertHandler_(message);
        }
    }

    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }

    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }

private:
    WebView& view_;
};

WebView::WebView(QString uniqueId, std::weak_ptr<WebNavigationDelegate> delegate, QWidget* parent)
    : QWebEngineView(parent), uniqueId_(std::move(uniqueId)), delegate_(std::move(delegate)) {
    setPage(new Page(*this));
    setContextMenuPolicy(Qt::NoContextMenu);
    Browser::instance().adopt(this);

    connect(page(), &QWebEnginePage::renderProcessTerminated, this, [this] { hasCrashed_ = true; });
    connect(page(), &QWebEnginePage::loadStarted, this, [this] { hasCrashed_ = false; });
    connect(page(), &QWebEnginePage::loadFinished, this, [this](bool succeeded) {
        if (const auto delegate = delegate_.lock(); delegate && succeeded) {
            delegate->didFinishNavigation(*this);
        }
    });
}

WebView::~WebView() {
    alive_.reset();
    delegate_.reset();
    // The page refers to this view's members, so it must not wait for the base class.
    delete page();
}

void WebView::childEvent(QChildEvent* event) {
    QWebEngineView::childEvent(event);
    if (event->added() || event->polished()) {
        Browser::stopFirstAtExit();
    }
}

void WebView::hideEvent(QHideEvent*) {
    // The page is not told. Chromium would run its timers once a second, and with them every reply
    // and the "back" event that the user is waiting for.
}

void WebView::allowReadAccessTo(const QString& path) {
    readablePath_ = QFileInfo(path).canonicalFilePath();
}

bool WebView::mayRead(const QString& file) const {
    const QString path = QFileInfo(file).canonicalFilePath();
    return !readablePath_.isEmpty() &&
           (path == readablePath_ || path.startsWith(readablePath_ + u'/'));
}

void WebView::evaluate(const QString& script, Evaluated completion) {
    if (!completion) {
        if (!hasCrashed_) {
            page()->runJavaScript(script);
        }
        return;
    }
    const auto guarded = [alive = std::weak_ptr(alive_),
                          completion = std::move(completion)](const QVariant& result) {
        if (!alive.expired()) {
            runContained([&] { completion(result); });
        }
    };
    if (hasCrashed_) {
        postToMain([guarded] { guarded({}); });
    } else {
        page()->runJavaScript(script, guarded);
    }
}

void WebView::disconnectBridge() {
    delegate_.reset();
    alive_ = std::make_shared<bool>(true);
}

void WebView::setOpaque(bool opaque) {
    page()->setBackgroundColor(opaque ? Qt::white : Qt::transparent);
}

void WebView::setAlertHandler(std::function<void(const QString&)> handler) {
    alertHandler_ = std::move(handler);
}

} // namespace kestova
