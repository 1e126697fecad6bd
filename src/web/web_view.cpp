#include "web/web_view.h"

#include "platform/runtime/threads/main_thread.h"
#include "platform/storage/user_defaults.h"
#include "web/browser.h"
#include "web/user_agent.h"

#include <QChildEvent>
#include <QFileInfo>
#include <QPointerEvent>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include <cmath>

namespace kestova {
namespace {

/// How near its edge a swipe through the history begins.
constexpr double kSwipeEdgeWidth = 30;
/// How far it goes at least, so that a tap or a slip is none.
constexpr double kSwipeDistance = 80;

QWebEngineProfile* profileWithUserAgent() {
    QWebEngineProfile* profile = Browser::instance().profile();
    const QString userAgent = UserDefaults::value(kUserAgentKey).toString();
    if (profile->httpUserAgent() != userAgent) {
        profile->setHttpUserAgent(userAgent);
    }
    return profile;
}

} // namespace

std::optional<HistorySwipe> historySwipeBetween(QPointF from, QPointF to, QSizeF size) {
    const QPointF travel = to - from;
    if (std::abs(travel.x()) < kSwipeDistance || std::abs(travel.y()) >= std::abs(travel.x())) {
        return std::nullopt;
    }
    if (travel.x() > 0 && from.x() <= kSwipeEdgeWidth) {
        return HistorySwipe::Back;
    }
    if (travel.x() < 0 && from.x() >= size.width() - kSwipeEdgeWidth) {
        return HistorySwipe::Forward;
    }
    return std::nullopt;
}

/// Watches the presses on the view and on the widgets inside it, into which Chromium draws and
/// which therefore get the input. It never takes an event from the page.
class WebView::SwipeTracker : public QObject {
public:
    explicit SwipeTracker(WebView& view) : QObject(&view), view_(view) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            start_ = positionOf(*event);
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::TouchEnd:
            // An event that the inner widget leaves to the view comes here twice, but ends only one
            // swipe.
            if (const auto start = std::exchange(start_, std::nullopt)) {
                finishSwipe(*start, positionOf(*event));
            }
            break;
        case QEvent::TouchCancel:
            start_.reset();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointF positionOf(const QEvent& event) const {
        const auto& points = static_cast<const QPointerEvent&>(event).points();
        return points.isEmpty() ? QPointF() : view_.mapFromGlobal(points.first().globalPosition());
    }

    void finishSwipe(QPointF from, QPointF to) const {
        if (!view_.isSwipeEnabled_) {
            return;
        }
        const auto swipe = historySwipeBetween(from, to, view_.size());
        if (swipe == HistorySwipe::Back) {
            view_.back();
        } else if (swipe == HistorySwipe::Forward) {
            view_.forward();
        }
    }

    WebView& view_;
    std::optional<QPointF> start_;
};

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
    swipeTracker_ = new SwipeTracker(*this);
    installEventFilter(swipeTracker_);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(swipeTracker_);
    }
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
    if (event->added() && event->child()->isWidgetType() && swipeTracker_) {
        event->child()->installEventFilter(swipeTracker_);
    }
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
