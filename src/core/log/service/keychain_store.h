#pragma once

#include <QString>

#include <optional>

namespace kestova {

/// Keychain items whose service and account are both the key. Failures are not reported.
class KSVKeyChainStore {
public:
    KSVKeyChainStore() = delete;

    static void save(const QString& key, const QString& data);
    static std::optional<QString> load(const QString& key);
    static void deleteKeyData(const QString& key);
};

} // namespace kestova
