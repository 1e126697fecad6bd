#include "document/views/theme.h"

#include "core/theme/mosaic_config.h"
#include "platform/runtime/literals.h"

namespace kestova {
namespace {

constexpr qint64 kBackPage = 2;

} // namespace

QColor docThemeColor(const QString& key) {
    return KSVMosaicConfig::current()->colorWithKey(key);
}

QString OstraKDocLocalizedString::localizedStringWithKey(const QString& key,
                                                         const QString& defaultValue) {
    const QString text = KSVMosaicConfig::current()->stringConfig(key).value_or(QString());
    return text.isEmpty() ? defaultValue : text;
}

QString OstraKDocLocalizedString::pageTipWithKey(const QString& key, std::optional<qint64> pageNo) {
    return localizedStringWithKey(key, pageNo == kBackPage ? u"Back page of ID"_s : QString());
}

} // namespace kestova
