#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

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

/// What the SDK throws, and only at a mistake of its own; `what()` gives the reason.
class NamedError : public std::logic_error {
public:
    NamedError(QString name, const QString& reason)
        : std::logic_error(reason.toStdString()), name_(std::move(name)) {}

    const QString& name() const { return name_; }

private:
    QString name_;
};

} // namespace kestova
