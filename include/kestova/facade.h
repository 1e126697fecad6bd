#pragma once

#include "kestova/export.h"
#include "kestova/view_controller.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace kestova {

// The keys of the business configuration. "kestova.json" in "KestovaKit.bundle" overrides all but
// the view controller and the headers. Tasks and pages can look up every member.

/// Required: the host's page as a `std::shared_ptr<ViewController>`, inside a navigation
/// controller. The flow pushes its pages there, and pops back to it.
inline constexpr QLatin1StringView kKSVCurrentViewControllerKey{"currentvc"};
/// The gateway's key, as the Base64 of its DER form. A key that any earlier client configuration
/// has carried wins over it.
inline constexpr QLatin1StringView kKSVPubkey{"public_key"};
/// The language of the theme's strings.
inline constexpr QLatin1StringView kKSVLocaleKey{"tesselLocale"};
/// A dictionary of HTTP headers for every call to the gateway.
inline constexpr QLatin1StringView kKSVCustomHeaderKey{"headers"};
/// The path of a ZIP file of pages.
inline constexpr QLatin1StringView kKSVH5OffPackageConfigKey{"webofflinepackage"};
/// The theme: the path of a ZIP file, or the name of a folder in "KestovaKit.bundle".
inline constexpr QLatin1StringView kKSVMosaicConfigKey{"mosaicConfig"};
inline constexpr QLatin1StringView kKSVCustomUIConfigPath = kKSVMosaicConfigKey;
inline constexpr QLatin1StringView kKSVDocModelFile{"doc_model_file"};

struct KSVRequest {
    /// The client configuration: the JSON text that the server has issued for this flow.
    QString ksvConfig;
    QVariantMap bizConfig;
};

struct KSVResponse {
    /// The last sub-code of the run, which may be the server's own, or empty.
    QString retcode;
    /// No run fills it.
    QVariantMap extInfo;
};

/// The door through which a host starts a verification flow. Safe on any thread.
class KESTOVA_EXPORT KSVFacade {
public:
    using Callback = std::function<void(const KSVResponse&)>;

    static KSVFacade& sharedInstance();

    /// Returns at once, and later calls one of the two callbacks, once: the first when the flow has
    /// come to a verdict, whichever it is, the second when it was refused, left or broken off.
    ///
    /// A run is answered on a background thread, and its callback may start the next. A refusal is
    /// answered inside this call. A start while another flow runs is never answered.
    void startWithRequest(const KSVRequest& request, const Callback& completeCallback,
                          const Callback& interruptCallback);

    /// The JSON text that the server needs before it issues a flow.
    static QString getMetaInfo();
};

} // namespace kestova
