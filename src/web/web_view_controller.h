#pragma once

#include "kestova/js_api_handler.h"
#include "kestova/view_controller.h"
#include "web/web_view.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace kestova {

class KSVWebViewController;

class KSVWebViewControllerDelegate {
public:
    virtual ~KSVWebViewControllerDelegate() = default;

    virtual void registerActive(const std::shared_ptr<KSVWebViewController>& page) = 0;
    virtual void unregisterActive(const KSVWebViewController& page) = 0;
    /// The page has left its stack, and lives on for a moment to act on "back".
    virtual void registerPopped(const std::shared_ptr<KSVWebViewController>& page) = 0;
    virtual void onBack() {}
};

/// Shows one page. It loads the page when it first appears, styles the navigation bar from its
/// configuration, and tells the page of "back" and "resume". KSVWebService makes it.
class KSVWebViewController : public ViewController, public WebContentProvider {
public:
    void setWebViewControllerDelegate(std::weak_ptr<KSVWebViewControllerDelegate> delegate);

    /// See kestova/web.h for the keys.
    const QVariantMap& config() const { return config_; }
    void setConfig(QVariantMap config) { config_ = std::move(config); }

    /// Makes the web view, which is told apart from others by a new unique id.
    void loadContentView(std::weak_ptr<WebNavigationDelegate> navigationDelegate);
    /// Null once the application is ending.
    WebView* contentView() const { return contentView_; }
    QWidget* ruzContentView() override { return view(); }
    const QString& uniqueId() const { return uniqueId_; }

    /// Empty when the address was none that a page can have.
    const QUrl& url() const { return url_; }
    void setUrl(QUrl url) { url_ = std::move(url); }

    /// The page that opened this one.
    std::shared_ptr<KSVWebViewController> dataDelegate() const { return dataDelegate_.lock(); }
    void setDataDelegate(std::weak_ptr<KSVWebViewController> opener);

    /// Raises "resume" in the page, with what a page that it opened has left for it.
    void passData(const QVariant& data);

    void backBtnPressed();

    /// Stands in for "back" when the page has no bridge.
    static void JSAPIFailFallBack();

    /// Makes the page's next pop raise no "back", because whoever waited for the page is gone.
    void leaveSilently() { leavesSilently_ = true; }

    /// From now on nothing that the page does reaches native code.
    void silence();

    /// Fitted and centred on a transparent picture of `toSize` logical pixels.
    static QImage scale(const QImage& image, QSize toSize);

protected:
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;
    bool shouldBeginBackGesture() override;

private:
    bool isOn(QLatin1StringView key) const;
    bool canGoBack() const;
    void loadOnce();
    void styleBar(NavigationController& navigation);
    void restoreBar(NavigationController& navigation);
    void installBackButton();
    void announceBack();
    void showJavaScriptAlert(const QString& message);

    QString uniqueId_;
    QVariantMap config_;
    QPointer<WebView> contentView_;
    QUrl url_;
    std::weak_ptr<KSVWebViewController> dataDelegate_;
    std::weak_ptr<KSVWebViewControllerDelegate> delegate_;
    StatusBarStyle latestBarStyle_ = StatusBarStyle::Default;
    bool loaded_ = false;
    bool leavesSilently_ = false;
};

} // namespace kestova
