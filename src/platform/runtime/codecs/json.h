#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace kestova {

/// Any JSON value, a bare text or number included; null reads as a QVariant of nullptr. Absent
/// when `json` is not valid.
std::optional<QVariant> parseJson(const QByteArray& json);

/// Absent unless `json` is a valid JSON object.
std::optional<QVariantMap> parseJsonObject(const QByteArray& json);

/// Compact UTF-8. Absent when `value` holds anything that JSON cannot carry, at any depth: bytes,
/// an object, a number that is not finite.
std::optional<QByteArray> toJson(const QVariant& value);

} // namespace kestova
