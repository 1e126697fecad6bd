#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace kestova {

/// Reads an XML or binary property list. Absent when the file is missing or damaged, or when its
/// root is no dictionary. Dates are left out.
std::optional<QVariantMap> readPropertyList(const QString& path);

} // namespace kestova
