#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace kestova {

// Numbers out of texts, whatever the locale. Leading white space is skipped, whatever follows the
// number is ignored, and a text without a number reads as 0: "12a" is 12.

/// Saturates at the type's limits.
qint64 leadingInteger(QStringView text);
double leadingDouble(QStringView text);
float leadingFloat(QStringView text);

/// As "%.*f" in the C locale.
QString formatFixed(double number, int decimals = 6);

/// Truncates toward zero and saturates; NaN gives 0.
qint64 truncateToInteger(double number);

// Loosely typed values, as they come from JSON, pages and hosts.

/// Flags count as numbers.
bool isNumber(const QVariant& value);

/// A number, or the leading number of a text; 0 for anything else.
qint64 integerValue(const QVariant& value);
int intValue(const QVariant& value);
double doubleValue(const QVariant& value);
float floatValue(const QVariant& value);

/// True for a number other than 0, and for a text that starts with one or with Y, y, T or t.
bool boolValue(const QVariant& value);

/// The value if it holds exactly a `T`. Unlike QVariant::value, this never converts.
template <class T>
std::optional<T> valueAs(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<T>()) {
        return std::nullopt;
    }
    return *static_cast<const T*>(value.constData());
}

inline std::optional<QString> textValue(const QVariant& value) {
    return valueAs<QString>(value);
}

/// A text as it is, a number with all its digits; absent for anything else.
std::optional<QString> textOrNumberValue(const QVariant& value);

std::optional<QVariantMap> dictionaryValue(const QVariant& value);
std::optional<QVariantList> listValue(const QVariant& value);

/// Stores `value` under `key` unless it is absent.
template <class T>
void insertIfPresent(QVariantMap& dictionary, const QString& key, const std::optional<T>& value) {
    if (value) {
        dictionary.insert(key, QVariant::fromValue(*value));
    }
}

} // namespace kestova
