#pragma once

#include <QString>

#include <optional>

namespace kestova {

/// The failure value of a gateway call. It is handed to a completion, never thrown.
struct KSVException {
    /// The error's number as decimal text.
    QString code;
    std::optional<QString> message;

    static KSVException createInstanceWithCode(QString code, std::optional<QString> message) {
        return {std::move(code), std::move(message)};
    }
};

} // namespace kestova
