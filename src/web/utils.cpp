#include "web/utils.h"

#include "core/util/utils.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"

namespace kestova {

Q_LOGGING_CATEGORY(webLog, "kestova.web", QtInfoMsg)

void KSVUtils::KSVMainThread(const Work& block) {
    if (block) {
        NVXUtils::NVXMainThread(block);
    }
}

QColor KSVUtils::colorFromString(const QString& text) {
    return NVXUtils::colorFromString(text);
}

QString pageShellResource(const QString& fileName) {
    return MainBundle::resourcePath(joinPath(kPageShellBundleName, fileName));
}

} // namespace kestova
