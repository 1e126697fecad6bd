#include "web/web_view_controller.h"

#include "kestova/navigation_controller.h"
#include "kestova/notifications.h"
#include "kestova/web.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/system_info.h"
#include "platform/runtime/threads/timer.h"
#include "platform/runtime/values.h"
#include "platform/ui/drawing.h"
#include "platform/ui/screen/alert_queue.h"
#include "platform/ui/screen_metrics.h"
#include "web/bridge/js_bridge.h"
#include "web/utils.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QWebEngineHistory>

namespace kestova {
namespace {

constexpr QSize kBackButtonSize{25, 25};

/// How long a popped page is kept, so that it can still act on "back".
constexpr auto kLingerAfterPop = 2s;

} // namespace

void KSVWebViewController::setWebViewControllerDelegate(
    std::weak_ptr<KSVWebViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void KSVWebViewController::setDataDelegate(std::weak_ptr<KSVWebViewController> opener) {
    dataDelegate_ = std::move(opener);
}

void KSVWebViewController::loadContentView(
    std::weak_ptr<WebNavigationDelegate> navigationDelegate) {
    uniqueId_ = makeUuid();
    contentView_ = new WebView(uniqueId_, std::move(navigationDelegate), view());
    contentView_->setAlertHandler(
        weakly(this, [this](const QString& message) { showJavaScriptAlert(message); }));

    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins({});
    layout->addWidget(contentView_);
}

void KSVWebViewController::passData(const QVariant& data) {
    if (contentView_) {
        KSVJsBridge::dispatchEvent(u"resume"_s, data, *contentView_);
    }
}

void KSVWebViewController::backBtnPressed() {
    KSVUtils::KSVMainThread([this] {
        qCDebug(webLog) << "content size:" << view()->size();
        if (canGoBack()) {
            contentView_->back();
        } else if (const auto navigation = navigationController()) {
            navigation->pop(true);
        }
    });
}

void KSVWebViewController::JSAPIFailFallBack() {
    postNotification(kKSVBackNotification);
}

QImage KSVWebViewController::scale(const QImage& image, QSize toSize) {
    QImage scaled(toSize * screenScale(), QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(screenScale());
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    drawImage(painter, QRect({}, toSize), image);
    return scaled;
}

void KSVWebViewController::viewWillAppear() {
    qCDebug(webLog, "[PSL]view will appear:%s", qUtf8Printable(uniqueId_));
    if (const auto delegate = delegate_.lock()) {
        delegate->registerActive(
            std::static_pointer_cast<KSVWebViewController>(shared_from_this()));
    }
    if (contentView_) {
        loadOnce();
        contentView_->setOpaque(!isOn(kKSVTransparencyKey));
        if (isOn(kKSVGestureBackKey)) {
            contentView_->setBackForwardSwipeEnabled(true);
        }
    }
    installBackButton();
    if (const auto navigation = navigationController()) {
        styleBar(*navigation);
    }
}

void KSVWebViewController::viewWillDisappear() {
    if (const auto navigation = navigationController()) {
        restoreBar(*navigation);
    }
    if (isBeingPopped() && contentView_ && !leavesSilently_) {
        announceBack();
    }
}

void KSVWebViewController::viewDidDisappear() {
    qCDebug(webLog, "[PSL]view did disappear:%s", qUtf8Printable(uniqueId_));
    if (const auto delegate = delegate_.lock()) {
        delegate->unregisterActive(*this);
    }
}

bool KSVWebViewController::shouldBeginBackGesture() {
    if (!isOn(kKSVGestureBackKey)) {
        return true;
    }
    const bool begins = canGoBack();
    qCDebug(webLog, "%s", begins ? "[PSL]gesture should start" : "[PSL]gesture should not start");
    return begins;
}

bool KSVWebViewController::isOn(QLatin1StringView key) const {
    return boolValue(config_.value(key));
}

bool KSVWebViewController::canGoBack() const {
    return contentView_ && contentView_->history()->canGoBack();
}

void KSVWebViewController::loadOnce() {
    if (!std::exchange(loaded_, true) && !url_.isEmpty()) {
        contentView_->load(url_);
        qCDebug(webLog, "[PSL]load request:%s", qUtf8Printable(url_.toDisplayString()));
    }
}

void KSVWebViewController::styleBar(NavigationController& navigation) {
    BarAppearance bar = navigation.barAppearance();
    latestBarStyle_ = bar.statusBarStyle;
    if (const auto color = textValue(config_.value(kKSVTitleBarColorKey))) {
        bar.background = KSVUtils::colorFromString(*color);
    }
    if (const auto color = textValue(config_.value(kKSVTitleColorKey))) {
        bar.titleColor = KSVUtils::colorFromString(*color);
    }
    if (config_.contains(kKSVStatusBarStyleLightKey)) {
        bar.statusBarStyle = isOn(kKSVStatusBarStyleLightKey) ? StatusBarStyle::DarkContent
                                                              : StatusBarStyle::LightContent;
    }
    navigation.setBarAppearance(bar);

    if (isOn(kKSVGestureBackKey)) {
        navigation.setBackGestureEnabled(true);
    }
    if (isOn(KKSVHideNavBarInMainView) && navigation.viewControllers().front().get() == this) {
        navigation.setBarHidden(true);
    }
}

void KSVWebViewController::restoreBar(NavigationController& navigation) {
    BarAppearance bar = navigation.barAppearance();
    bar.statusBarStyle = latestBarStyle_;
    navigation.setBarAppearance(bar);
    if (!isOn(kKSVGestureBackKey)) {
        navigation.setBackGestureEnabled(true);
    }
    navigation.setBarHidden(false);
}

void KSVWebViewController::installBackButton() {
    const QImage image = valueAs<QImage>(config_.value(KKSVBackImageKey)).value_or(QImage());
    if (!image.isNull()) {
        setBarButton(BarButton{.image = scale(image, kBackButtonSize),
                               .accessibleName = u"Back"_s,
                               .action = weakly(this, [this] { backBtnPressed(); })});
    }
}

void KSVWebViewController::silence() {
    leaveSilently();
    if (contentView_) {
        contentView_->disconnectBridge();
    }
}

void KSVWebViewController::announceBack() {
    if (const auto delegate = delegate_.lock()) {
        delegate->registerPopped(
            std::static_pointer_cast<KSVWebViewController>(shared_from_this()));
    }
    const auto isAnnounced = std::make_shared<bool>(false);
    const auto announce = [this, isAnnounced](const QVariant& hasBridge) {
        if (std::exchange(*isAnnounced, true) || leavesSilently_ || !contentView_) {
            return;
        }
        if (hasBridge.toBool()) {
            KSVJsBridge::dispatchEvent(u"back"_s, {}, *contentView_);
        } else {
            JSAPIFailFallBack();
        }
    };
    contentView_->evaluate(u"typeof window.WallexJSBridge !== 'undefined'"_s, announce);
    // Chromium never answers for a document that is replaced first, as while a page loads.
    postToMainAfter(kLingerAfterPop,
                    [keptAlive = shared_from_this(), announce] { announce(false); });
}

void KSVWebViewController::showJavaScriptAlert(const QString& message) {
    presentAlertInTurn(weak_from_this(), {.title = message, .buttons = {{u"OK"_s}}});
}

} // namespace kestova
