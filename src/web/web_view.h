#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>

namespace kestova {

class WebView;

enum class HistorySwipe { Back, Forward };

/// The step through the history that a swipe from `from` to `to` asks for, in a view of `size`: a
/// mostly horizontal swipe from near one edge towards the other, far enough not to be a tap.
std::optional<HistorySwipe> historySwipeBetween(QPointF from, QPointF to, QSizeF size);

class WebNavigationDelegate {
public:
    virtual ~WebNavigationDelegate() = default;

    /// Asked for every frame. False cancels the navigation.
    virtual bool decidePolicyForNavigationAction(WebView& webView, const QUrl& url) = 0;
    virtual void didFinishNavigation(WebView& webView) = 0;
    virtual void didWriteToConsole(WebView& webView, const QString& line) = 0;
};

/// The widget that shows a page. It opens no window and no dialog of its own, and reads no local
/// file beyond those it was given. Main thread only.
class WebView : public QWebEngineView {
public:
    using Evaluated = std::function<void(const QVariant& result)>;

    WebView(QString uniqueId, std::weak_ptr<WebNavigationDelegate> delegate, QWidget* parent);
    ~WebView() override;

    const QString& uniqueId() const { return uniqueId_; }

    /// `path` is one file, or a folder with all that lies below it.
    void allowReadAccessTo(const QString& path);
    /// Follows links, so one that leads out of the folder is not readable.
    bool mayRead(const QString& file) const;

    /// The result is invalid when the script fails or the page's process has died. The completion
    /// is dropped when this view goes first.
    void evaluate(const QString& script, Evaluated completion = {});

    /// Forgets the navigation delegate, and drops the completions of scripts that are under way.
    void disconnectBridge();

    void setOpaque(bool opaque);

    /// Lets a swipe from an edge go back or forward through the page's history. Off at first.
    void setBackForwardSwipeEnabled(bool enabled) { isSwipeEnabled_ = enabled; }
    bool isBackForwardSwipeEnabled() const { return isSwipeEnabled_; }

    /// Gets the text of each `alert()`. The page does not wait for the user.
    void setAlertHandler(std::function<void(const QString&)> handler);

protected:
    void childEvent(QChildEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Page;
    class FileGuard;
    class SwipeTracker;

    QString uniqueId_;
    QString readablePath_;
    std::weak_ptr<WebNavigationDelegate> delegate_;
    std::function<void(const QString&)> alertHandler_;
    /// Expires as soon as destruction begins, when Qt still calls pending completions.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool hasCrashed_ = false;
    bool isSwipeEnabled_ = false;
    SwipeTracker* swipeTracker_ = nullptr;
};

} // namespace kestova
