#include "core/theme/title_bar.h"

#include <QLinearGradient>

namespace kestova {
namespace {

constexpr QLatin1StringView kStartColorKey{"kdoc_titlebar_start_color"};
constexpr QLatin1StringView kEndColorKey{"kdoc_titlebar_end_color"};
/// Any value but 0 selects the gradient, which always runs from corner to corner.
constexpr QLatin1StringView kAngleKey{"titlebar_bg_angle"};
constexpr QLatin1StringView kTitleColorKey{"title_color"};
/// Says that the bar is light, so that what is written on it must be dark.
constexpr QLatin1StringView kLightBarKey{"status_bar_style_light"};

QBrush backgroundOf(const KSVMosaicConfig& theme) {
    if (theme.integerValueWithKey(kAngleKey) == 0) {
        return theme.colorWithKey(kTitleBarColorKey);
    }
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, theme.colorWithKey(kStartColorKey));
    gradient.setColorAt(1, theme.colorWithKey(kEndColorKey));
    return gradient;
}

StatusBarStyle statusBarStyleOf(const KSVMosaicConfig& theme) {
    if (!theme.hasKey(kLightBarKey, KSVMosaicConfig::kBoolSection)) {
        return StatusBarStyle::Default;
    }
    return theme.boolValueWithKey(kLightBarKey) ? StatusBarStyle::DarkContent
                                                : StatusBarStyle::LightContent;
}

} // namespace

BarAppearance themedBarAppearance(const KSVMosaicConfig& theme) {
    return {.background = backgroundOf(theme),
            .titleColor = theme.colorWithKey(kTitleColorKey),
            .statusBarStyle = statusBarStyleOf(theme)};
}

} // namespace kestova
