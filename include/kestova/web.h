#pragma once

#include "kestova/export.h"

#include <QString>

namespace kestova {

/// Call this once, before the QApplication is made. It announces the JS bridge's URL scheme to
/// Qt WebEngine, and starts nothing.
///
/// Without it the first page does the same. If the host has used Qt WebEngine by then it is too
/// late: a warning says so, and the bridge works only for pages that leave `console.log` alone.
KESTOVA_EXPORT void prepareWebContainer();

// The keys of a page configuration. All but the address stay in effect for later pages, until one
// of those sets them again.

/// Text, required: an http or https address, or a local file.
inline constexpr QLatin1StringView kKSVURLKey{"url"};
/// Text: the folder of the offline package.
inline constexpr QLatin1StringView KKSVH5OfflinePackagePath{"offlinepackagePath"};
/// Texts of the form "#RRGGBB" or "#AARRGGBB".
inline constexpr QLatin1StringView kKSVTitleBarColorKey{"titleBarColor"};
inline constexpr QLatin1StringView kKSVTitleColorKey{"titleColor"};
/// Flag: true for a light bar, under which the status bar's text is dark.
inline constexpr QLatin1StringView kKSVStatusBarStyleLightKey{"status_bar_style_light"};
/// Flag: the page decides whether a swipe from the left edge pops it.
inline constexpr QLatin1StringView kKSVGestureBackKey{"gestureBack"};
/// Flag: what lies behind the page shows through.
inline constexpr QLatin1StringView kKSVTransparencyKey{"transparency"};
/// QImage: a back button that goes through the page's own history first.
inline constexpr QLatin1StringView KKSVBackImageKey{"backButtonImage"};
/// Flag: no navigation bar while the page is the root of its stack.
inline constexpr QLatin1StringView KKSVHideNavBarInMainView{"hideNavBarInMainView"};
/// Accepted, and without effect.
inline constexpr QLatin1StringView kKSVTitleBarKey{"titleBar"};

/// Flag of the web service's own configuration: addresses are never mapped to the offline package.
inline constexpr QLatin1StringView kKSVOffDisableKey{"web_off_disable"};

/// Posted on the main thread when the user leaves a page that has no JS bridge.
inline constexpr QLatin1StringView kKSVBackNotification{"KSV_H5_BACK"};

} // namespace kestova
