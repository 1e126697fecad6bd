#include "document/views/view_utility.h"

#include "core/theme/built_in_layout.h"
#include "core/theme/mosaic_config.h"
#include "document/camera_picture.h"
#include "platform/runtime/values.h"
#include "platform/ui/drawing.h"
#include "platform/ui/screen_metrics.h"

namespace kestova {
namespace {

/// The ID-1 format, in millimetres.
constexpr QSizeF kCardSize{85.6F, 53.98F};
constexpr double kCardSideMargin = 30;

} // namespace

std::optional<QString> OstraKSVViewUtility::viewNameForPage(const QString& pageKey) {
    const auto entry = KSVMosaicConfig::current()->layoutConfig(pageKey);
    return entry ? textValue(entry->value(kLayoutViewKey)) : std::nullopt;
}

// Read past the theme store, which answers nothing while the host's theme is broken: the screen
// must come up all the same, or the user could not leave it.
QVariantMap OstraKSVViewUtility::innerConfig(const QString& key) {
    return builtInLayout().value(key).toMap();
}

QVariantMap OstraKSVViewUtility::screenConfig(const std::optional<QString>& viewName) {
    const QVariantMap config = innerConfig(viewName.value_or(kStandardFrame));
    return config.contains(kLayoutTypeKey) ? config : innerConfig(kStandardFrame);
}

QString OstraKSVViewUtility::partType(const QVariantMap& screenConfig, const QString& part) {
    return screenConfig.value(part).toMap().value(kLayoutTypeKey).toString();
}

QString OstraKSVViewUtility::classNameFromKey(const QString& key) {
    return key.contains(u'#') ? key.section(u'#', 0, 0) : QString();
}

QRectF OstraKSVViewUtility::cameraFrame(const QVariantList& frame) {
    const double ratio = doubleValue(frame.value(3));
    if (ratio <= 0) {
        return {};
    }
    const auto width = static_cast<float>(screenSize().width() * doubleValue(frame.value(2)));
    const auto height = static_cast<float>(width / ratio);
    const QPointF center(doubleValue(frame.value(0)), doubleValue(frame.value(1)));
    return centeredRect({width, height}, fromPictureFractions(center));
}

QRectF OstraKSVViewUtility::centeredCardRect() {
    const QRectF screen = screenBounds();
    const double width = screen.width() - 2 * kCardSideMargin;
    return centeredRect({width, width / kCardSize.width() * kCardSize.height()}, screen.center());
}

bool OstraKSVViewUtility::isPhoneX() {
    return safeAreaInsets().bottom() > 0;
}

} // namespace kestova
