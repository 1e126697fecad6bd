#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kestova {

/// One record on its way to becoming a line.
struct LogItemArray {
    QString appId;
    QString seedId;
    QString userId;
    QString bizType;
    QString deviceId;
    QString time;
    QString parameters;
};

/// The log line's format. Nothing in it is escaped, because the server unescapes nothing.
class KSVLogUtils {
public:
    static constexpr QByteArrayView kLineEnd{"$$"};
    static constexpr QByteArrayView kEncryptedMark{"1_"};

    KSVLogUtils() = delete;

    /// "key1=value1^key2=value2"
    static QString convertToFormattedString(const QVariantMap& dictionary);
    static QString createItemStringFromArray(const QStringList& items);

    /// The line as it is stored, with its end mark.
    static QByteArray generateLogItem(const LogItemArray& item, bool encrypted);

    /// The plain line for what stands between the two marks; empty when that is none.
    static QByteArray decryptLogItem(const QByteArray& text);
};

} // namespace kestova
