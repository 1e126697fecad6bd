#pragma once

#include "kestova/exception.h"

#include <QString>

#include <stdexcept>

namespace kestova {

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
