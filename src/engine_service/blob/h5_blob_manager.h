#pragma once

#include "engine_service/blob/blob_manager.h"

#include <QVariantMap>

namespace kestova {

/// Builds what web pages forward to the server. Their blob is readable JSON in which only the
/// pictures are encrypted. Every call uses a new key.
class LynraH5BlobManager : public BlobManager {
public:
    using BlobManager::BlobManager;

    /// Calls back before it returns.
    static void generateDocMonitorBlob(const QList<QImage>& images, qint64 env, double ratio,
                                       std::optional<qint64> desiredWidth,
                                       const BlobCompletion& completionBlock);

    /// The log as "behavLog" and its wrapped key as "behavLogSig", both in Base64. Empty when
    /// either cannot be made.
    static QVariantMap getH5BehaveLog(const QString& log, qint64 env);

    static LynraUploadConfig configWithEnv(qint64 env, double ratio,
                                           std::optional<qint64> desiredWidth);

    /// Every environment but 0 takes the test key here, not only 1.
    static QString pubkeyWithEnv(qint64 env);

    std::optional<QByteArray> generateMonitorBlobWithInfo(const QList<QImage>& images) const;
};

} // namespace kestova
