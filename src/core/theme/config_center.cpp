/*
 * Unpacks theme and offline packages through one helper, each into its own folder under the caches
 * folder, and reports where the theme lies. No state is kept: whether a theme exists is read from
 * the disk at each call.
 */
#include "core/theme/config_center.h"

#include "core/theme/zip_archive.h"
#include "platform/runtime/lifetime.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"

#include <QFileInfo>

namespace kestova {
namespace {

// Both the unpacking and `mosaicFilePath` build their path from this name, so they have to keep
// sharing it.
constexpr QLatin1StringView kThemeFolder{"KSVConfig"};
constexpr QLatin1StringView kOfflinePackageFolder{"weboffline"};

std::optional<QString> unpack(const QString& zipPath, const QString& folderName) {
    const QString folder = joinPath(cachesFolder(), folderName);
    KSVZipArchive archive;
    // Extraction is tried only after the archive has opened; a failure of either step gives an
    // absent result.
    const bool isUnpacked = archive.UnzipOpenFile(zipPath) && archive.UnzipFileTo(folder);
    return isUnpacked ? std::optional(folder) : std::nullopt;
}

} // namespace

const BioConfigCenter& BioConfigCenter::sharedInstance() {
    return immortal<BioConfigCenter>();
}

std::optional<QString> BioConfigCenter::unzipMosaicFile(const QString& zipPath) const {
    return unpack(zipPath, kThemeFolder);
}

std::optional<QString> BioConfigCenter::unzipOfflinePackageFile(const QString& zipPath) const {
    return unpack(zipPath, kOfflinePackageFolder);
}

std::optional<QString> BioConfigCenter::mosaicFilePath() const {
    const QString folder = joinPath(cachesFolder(), kThemeFolder);
    // Tests for a directory and not its contents, so an empty folder counts too.
    return QFileInfo(folder).isDir() ? std::optional(folder) : std::nullopt;
}

} // namespace kestova
