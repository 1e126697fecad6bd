// A theme package: unpacked, then read as a theme. Nothing may appear beside its folder.

#include "core/settings/mutable_setting.h"
#include "core/theme/config_center.h"
#include "core/theme/mosaic_config.h"
#include "fuzz/qt_input.h"
#include "platform/storage/folders.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

using namespace kestova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = test::qtInput(data, size);
    QFile package(documentsFolder() + "/theme.zip");
    if (!package.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || package.write(bytes) < 0) {
        std::abort();
    }

    if (const auto folder = BioConfigCenter::sharedInstance().unzipMosaicFile(package.fileName())) {
        KestovaMutableSetting::getInstance().setMosaic(folder);
        const auto theme = KSVMosaicConfig::current();
        theme->colorWithKey("title_color");
        theme->imageWithKey("title_bar_back");
        theme->layoutConfig("page");
    }

    QDir(cachesFolder() + "/KSVConfig").removeRecursively();
    if (!QDir(cachesFolder()).isEmpty()) {
        std::abort();
    }
    return 0;
}
