#include "face/views/controllers.h"

#include "core/theme/mosaic_config.h"
#include "core/theme/title_bar.h"
#include "face/utils.h"
#include "face/views/circular_view.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/ui/widgets.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kBackTextKey{"title_back"};
constexpr QLatin1StringView kBackTextColorKey{"title_back_color"};
constexpr QLatin1StringView kBackOnLeftKey{"title_bar_left"};
constexpr QLatin1StringView kWithLineKey{"title_bar_with_line"};

} // namespace

void NVXLynraViewController::viewDidLoad() {
    const auto theme = KSVMosaicConfig::current();
    const bool isOnLeft = theme->boolValueWithKey(kBackOnLeftKey, true);

    setExtendsUnderBar(true);
    setTitle(NVXLynraUtils::localizedStringForKey(u"kface_title"_s));
    setBarButton(BarButton{
        .side = isOnLeft ? BarButton::Side::Left : BarButton::Side::Right,
        .text = theme->stringConfig(kBackTextKey).value_or(QString()),
        .textColor = theme->colorWithKey(kBackTextColorKey),
        .image = theme->imageWithKey(kTitleBarBackKey),
        .accessibleName = NVXLynraUtils::localizedStringForKey(u"kface_user_cancel_quit"_s),
        .action = weakly(this, [this] { backbtnPressed(); }),
    });
}

void NVXLynraViewController::backbtnPressed() {
    if (auto* scanView = firstSubview<HXECircularView>(view())) {
        scanView->onBackBtnPressed();
    }
}

void KFaceNavigationController::viewDidLoad() {
    NavigationController::viewDidLoad();
    const auto theme = KSVMosaicConfig::current();
    BarAppearance appearance = themedBarAppearance(*theme);
    // A white bar melts into the white screen.
    appearance.hairline = theme->boolValueWithKey(kWithLineKey) ||
                          theme->colorWithKey(kTitleBarColorKey) != Qt::white;
    setBarAppearance(appearance);
}

} // namespace kestova
