#include "kestova/web_container.h"

#include "core/theme/mosaic_config.h"
#include "core/theme/title_bar.h"
#include "orchestration/pages/js_api_handlers.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "web/web_service.h"

namespace kestova {
namespace {

/// What the theme lacks is left out.
QVariantMap themedPageConfig() {
    const auto theme = KSVMosaicConfig::current();
    QVariantMap config{{kKSVGestureBackKey, false},
                       {KKSVBackImageKey, theme->imageWithKey(kTitleBarBackKey)}};
    insertIfPresent(config, kKSVTitleBarColorKey, theme->colorStringWithKey(u"titlebar_color"_s));
    insertIfPresent(config, kKSVTitleColorKey, theme->colorStringWithKey(u"title_color"_s));
    if (theme->hasKey(kKSVStatusBarStyleLightKey, KSVMosaicConfig::kBoolSection)) {
        config.insert(kKSVStatusBarStyleLightKey,
                      theme->boolValueWithKey(kKSVStatusBarStyleLightKey));
    }
    return config;
}

} // namespace

std::shared_ptr<ViewController> KSVWebContainer::openURL(const QString& url,
                                                         const QVariantMap& withConfig) {
    if (url.isEmpty()) {
        return nullptr;
    }
    orchestration::registerClasses();
    QVariantMap config = themedPageConfig();
    config.insert(kKSVURLKey, url);
    config.insert(withConfig);
    const auto page = KSVWebService::sharedInstance()->viewControllerWithConfig(config);
    return page && !page->url().isEmpty() ? page : nullptr;
}

} // namespace kestova
