#pragma once

#include <QString>

#include <optional>

namespace kestova {

/// Small secrets by service and account, in a file that only the user can read. Safe on any thread.
class Keychain {
public:
    Keychain() = delete;

    static std::optional<QString> password(const QString& service, const QString& account);
    static bool setPassword(const QString& service, const QString& account,
                            const QString& password);
    static bool removePassword(const QString& service, const QString& account);
};

} // namespace kestova
