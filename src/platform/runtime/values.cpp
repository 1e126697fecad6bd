#include "platform/runtime/values.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kestova {
namespace {

constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
constexpr qint64 kSmallest = std::numeric_limits<qint64>::min();

/// The text as from_chars wants it; empty unless a decimal number can start there.
QByteArray numberText(QStringView text) {
    QByteArray bytes = text.trimmed().toLatin1();
    const qsizetype start = bytes.startsWith('+') || bytes.startsWith('-') ? 1 : 0;
    const char first = start < bytes.size() ? bytes.at(start) : '\0';
    if (first != '.' && (first < '0' || first > '9')) {
        return {};
    }
    return bytes.startsWith('+') ? bytes.sliced(1) : bytes;
}

template <class Real>
Real leadingReal(QStringView text) {
    const QByteArray bytes = numberText(text);
    Real number = 0;
    const auto [end, error] = std::from_chars(bytes.begin(), bytes.end(), number);
    if (error != std::errc::result_out_of_range) {
        return number;
    }
    const bool isTiny = bytes.first(end - bytes.begin()).toLower().contains("e-");
    const Real magnitude = isTiny ? 0 : std::numeric_limits<Real>::infinity();
    return bytes.startsWith('-') ? -magnitude : magnitude;
}

bool isReal(const QVariant& value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

} // namespace

qint64 leadingInteger(QStringView text) {
    const QByteArray bytes = numberText(text);
    qint64 number = 0;
    if (std::from_chars(bytes.begin(), bytes.end(), number).ec == std::errc::result_out_of_range) {
        return bytes.startsWith('-') ? kSmallest : kLargest;
    }
    return number;
}

double leadingDouble(QStringView text) {
    return leadingReal<double>(text);
}

float leadingFloat(QStringView text) {
    return leadingReal<float>(text);
}

QString formatFixed(double number, int decimals) {
    return QString::number(number, 'f', decimals);
}

qint64 truncateToInteger(double number) {
    if (std::isnan(number)) {
        return 0;
    }
    if (std::abs(number) >= static_cast<double>(kLargest)) {
        return number < 0 ? kSmallest : kLargest;
    }
    return static_cast<qint64>(number);
}

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return isReal(value);
    }
}

qint64 integerValue(const QVariant& value) {
    if (const auto text = textValue(value)) {
        return leadingInteger(*text);
    }
    if (isReal(value)) {
        return truncateToInteger(value.toDouble());
    }
    return isNumber(value) ? value.toLongLong() : 0;
}

int intValue(const QVariant& value) {
    return static_cast<int>(std::clamp<qint64>(integerValue(value), std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

double doubleValue(const QVariant& value) {
    if (const auto text = textValue(value)) {
        return leadingDouble(*text);
    }
    return isNumber(value) ? value.toDouble() : 0;
}

float floatValue(const QVariant& value) {
    const auto text = textValue(value);
    return text ? leadingFloat(*text) : static_cast<float>(doubleValue(value));
}

bool boolValue(const QVariant& value) {
    const auto text = textValue(value);
    if (!text) {
        return doubleValue(value) != 0;
    }
    const QString word = text->trimmed().toLower();
    return word.startsWith(u'y') || word.startsWith(u't') || leadingInteger(word) != 0;
}

std::optional<QString> textOrNumberValue(const QVariant& value) {
    if (isReal(value)) {
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    return isNumber(value) ? QString::number(value.toLongLong()) : textValue(value);
}

std::optional<QVariantMap> dictionaryValue(const QVariant& value) {
    const int type = value.typeId();
    const bool isDictionary = type == QMetaType::QVariantMap || type == QMetaType::QVariantHash ||
                              type == QMetaType::QJsonObject;
    return isDictionary ? std::optional(value.toMap()) : std::nullopt;
}

std::optional<QVariantList> listValue(const QVariant& value) {
    const int type = value.typeId();
    const bool isList = type == QMetaType::QVariantList || type == QMetaType::QStringList ||
                        type == QMetaType::QJsonArray;
    return isList ? std::optional(value.toList()) : std::nullopt;
}

} // namespace kestova
