#include "document/views/ui_factory.h"

#include "document/views/view_class.h"
#include "document/views/view_utility.h"

namespace kestova {
namespace {

/// Compares the whole key, so a page key never matches: a page that the theme's layout does not
/// name gets the card frame, and with it the card's crop and tips.
QString defaultViewName(const QString& type) {
    if (type == "00000001003"_L1) {
        return kPassportHalfFrame;
    }
    return type == "00000001002"_L1 ? kPassportFrame : kStandardFrame;
}

} // namespace

OstraKSVDocView* OstraKSVUIFactory::mosaicviewWithType(const QString& type,
                                                       const QVariantMap& runtimeConfig,
                                                       QWidget* parent) {
    const QVariantMap config = OstraKSVViewUtility::screenConfig(
        OstraKSVViewUtility::viewNameForPage(type).value_or(defaultViewName(type)));
    auto* view =
        DocViewClass::create<OstraKSVDocView>(config.value(kLayoutTypeKey).toString(), parent);
    if (auto* configurable = dynamic_cast<IKSVBaseView*>(view)) {
        configurable->setConfig(config);
        configurable->setRuntimeConfig(runtimeConfig);
    }
    return view;
}

} // namespace kestova
