#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace kestova {

/// Unpacks the host's ZIP packages into fixed folders of the caches folder, on the calling thread.
/// Files of an earlier package stay unless the caller clears the folder first.
class BioConfigCenter {
public:
    static const BioConfigCenter& sharedInstance();

    /// Both give the folder, or absent when the package is missing, damaged or refused.
    std::optional<QString> unzipMosaicFile(const QString& zipPath) const;
    std::optional<QString> unzipOfflinePackageFile(const QString& zipPath) const;

    /// The folder of the unpacked theme; absent when there is none.
    std::optional<QString> mosaicFilePath() const;

    /// The centre holds no values.
    QVariant getValueByKey(const QString&) const { return {}; }
};

} // namespace kestova
