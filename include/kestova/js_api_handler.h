#pragma once

#include "kestova/class_registry.h"
#include "kestova/export.h"
#include "kestova/view_controller.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace kestova {

/// In the context of a call: the calling page as a `std::shared_ptr<ViewController>`, while that
/// page is on show.
inline constexpr QLatin1StringView kKSVViewControllerKey{"currentvc"};

/// Answers a page, from any thread, with any JSON value or with an invalid one for none. The page
/// takes further answers only after a dictionary whose "keepCallback" is true.
using JsApiCallback = std::function<void(const QVariant& result)>;

/// A native function that pages call. "Config.plist" of "PageShellLite.bundle" gives the API name
/// for each class in `JsApiHandlerClasses`. Every call gets a new instance, dropped after `handle`.
class KESTOVA_EXPORT KSVJsApiHandler {
public:
    virtual ~KSVJsApiHandler() = default;

    /// Runs on the main thread. `data` is whatever the page sent.
    virtual void handle(const QVariantMap& data, const QVariantMap& context,
                        const JsApiCallback& callback) = 0;
};

using JsApiHandlerClasses = ClassFamily<KSVJsApiHandler>;

// Screens that pages can open once the host has registered them under these names.

inline constexpr QLatin1StringView kNFCScreenClassName{"NFCViewController"};
using NFCScreenClasses = ClassFamily<ViewController>;

class KESTOVA_EXPORT QRScannerScreen : public ViewController {
public:
    /// Called before the screen is pushed, with the way to answer the page.
    virtual void setCallBack(JsApiCallback callback) = 0;
};

inline constexpr QLatin1StringView kQRScannerClassName{"KSVScanQRController"};
using QRScannerClasses = ClassFamily<QRScannerScreen>;

/// A controller behind whose page the camera can be shown.
class KESTOVA_EXPORT WebContentProvider {
public:
    virtual ~WebContentProvider() = default;

    /// The widget that has the page's QWebEngineView as a direct child.
    virtual QWidget* ruzContentView() = 0;
};

} // namespace kestova
