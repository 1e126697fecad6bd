#pragma once

#include <QString>
#include <QVariant>

namespace kestova {

/// Values that outlive the process. Unlike QSettings it keeps JSON types, and any text is a key.
/// Safe on any thread.
class UserDefaults {
public:
    UserDefaults() = delete;

    /// The stored value, else the registered default, else an invalid value.
    static QVariant value(const QString& key);

    /// False when the value is not JSON or the file cannot be written.
    static bool setValue(const QString& key, const QVariant& value);
    static bool remove(const QString& key);

    /// Gives `key` a value for this process only, below any stored one.
    static void registerDefault(const QString& key, const QVariant& value);
};

} // namespace kestova
