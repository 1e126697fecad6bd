#pragma once

#include "core/theme/mosaic_config.h"
#include "kestova/navigation_controller.h"

namespace kestova {

/// The theme's picture for the button that leaves a capture screen.
inline constexpr QLatin1StringView kTitleBarBackKey{"title_bar_back"};
inline constexpr QLatin1StringView kTitleBarColorKey{"titlebar_color"};

/// The bar of a capture screen: its flat or graded background, its title colour and the style of
/// the status bar above it.
BarAppearance themedBarAppearance(const KSVMosaicConfig& theme);

} // namespace kestova
