#include "face/utils.h"

#include "core/capture/image_utils.h"
#include "core/theme/mosaic_config.h"
#include "core/util/utils.h"
#include "kestova/main_screen.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "platform/storage/bundle.h"
#include "platform/storage/strings_table.h"
#include "platform/ui/screen_metrics.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace kestova {
namespace {

/// Of the bundle and of its strings table.
constexpr QLatin1StringView kBundleName{"NVXLynraFacade"};
constexpr QLatin1StringView kAlphabet{
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"};

} // namespace

void NVXLynraUtils::NVXLynraMainThread(const Work& block) {
    NVXUtils::NVXMainThread(block);
}

QString NVXLynraUtils::localizedStringForKey(const QString& key) {
    if (const auto text = KSVMosaicConfig::current()->stringConfig(key)) {
        return *text;
    }
    MainBundle::reportMissingText(u"theme"_s, key);
    return key;
}

QString NVXLynraUtils::localizedTextForKey(const QString& key, const QString& withDefault) {
    return KSVMosaicConfig::current()->stringConfig(key).value_or(withDefault);
}

QString NVXLynraUtils::localizedTextForKey(const QString& key) {
    return NVXUtils::localizedStringForKey(key);
}

std::optional<QString> NVXLynraUtils::getBundle() {
    return MainBundle::findBundle(kBundleName);
}

QString NVXLynraUtils::getTextContentforKey(const QString& key) {
    const auto bundle = getBundle();
    return bundle ? localizedString(*bundle, kBundleName, key) : QString();
}

QImage NVXLynraUtils::loadImageFromBundleNamed(const QString& name) {
    const auto bundle = getBundle();
    return bundle ? NVXUtils::imageFromName(name, *bundle) : QImage();
}

QString NVXLynraUtils::extractNumberFromText(const QString& text) {
    QString digits = text;
    digits.removeIf([](QChar character) { return character < u'0' || character > u'9'; });
    return digits;
}

int NVXLynraUtils::getCodefrom(const QString& text, int withLength) {
    return intValue(extractNumberFromText(text).left(std::max(withLength, 0)));
}

QString NVXLynraUtils::randomString(int length) {
    QString text;
    while (text.size() < length) {
        text += kAlphabet[QRandomGenerator::system()->bounded(kAlphabet.size())];
    }
    return text;
}

bool NVXLynraUtils::checkFileunderPath(const QString& path) {
    return QFileInfo(path).size() > 0;
}

bool NVXLynraUtils::writeFileunderPath(const QString& path) {
    return !checkFileunderPath(path) && QFile(path).open(QIODevice::WriteOnly);
}

bool NVXLynraUtils::removeFileunderPath(const QString& path) {
    return checkFileunderPath(path) && QFile::remove(path);
}

QWidget* NVXLynraUtils::lastWindow() {
    MainScreen* screen = MainScreen::current();
    return screen ? screen : QApplication::activeWindow();
}

QImage NVXLynraUtils::imageWithImage(const QImage& image, QSizeF scaledToSize) {
    QImage scaled = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled((scaledToSize * screenScale()).toSize(), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(screenScale());
    return scaled;
}

QImage NVXLynraUtils::maskImageOf(const QImage& frame) {
    const QImage frosted = bioAuth_GaussiamBlur(frame);
    const QSizeF size = frosted.deviceIndependentSize();
    const QRectF square(0, (size.height() - size.width()) / 2, size.width(), size.width());
    return bioAuth_flip(bioAuth_SubRect(frosted, square));
}

} // namespace kestova
