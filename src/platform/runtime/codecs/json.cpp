/*
 * Turns JSON text into QVariant values and back through Qt's JSON classes, checking a value before
 * it is written because Qt's conversion does not report what it cannot carry.
 */
#include "platform/runtime/codecs/json.h"

#include "platform/runtime/values.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace kestova {
namespace {

// `QJsonValue::fromVariant` would quietly turn a NaN into null, for example. Containers recurse,
// so one bad value deep down refuses the whole; an invalid QVariant passes and is written as null.
bool isJsonValue(const QVariant& value) {
    if (const auto dictionary = dictionaryValue(value)) {
        return std::all_of(dictionary->begin(), dictionary->end(), isJsonValue);
    }
    if (const auto list = listValue(value)) {
        return std::all_of(list->begin(), list->end(), isJsonValue);
    }
    if (isNumber(value)) {
        return std::isfinite(value.toDouble());
    }
    return !value.isValid() || value.typeId() == QMetaType::Nullptr ||
           value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QJsonValue;
}

} // namespace

// QJsonDocument takes only objects and arrays, so values travel through it inside an array.

std::optional<QVariant> parseJson(const QByteArray& json) {
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    const qsizetype start = json.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    const QJsonArray wrapper = QJsonDocument::fromJson('[' + json.sliced(start) + ']').array();
    // `1,2` becomes `[1,2]` with two elements, and empty or broken text gives none; both are
    // refused.
    return wrapper.size() == 1 ? std::optional(wrapper.first().toVariant()) : std::nullopt;
}

std::optional<QVariantMap> parseJsonObject(const QByteArray& json) {
    return dictionaryValue(parseJson(json).value_or(QVariant()));
}

std::optional<QByteArray> toJson(const QVariant& value) {
    if (!isJsonValue(value)) {
        return std::nullopt;
    }
    QJsonArray wrapper;
    wrapper.append(QJsonValue::fromVariant(value));
    const QByteArray json = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    // Drops the wrapper's brackets: `[1]` has 3 bytes, and 1 byte from offset 1 leaves `1`.
    return json.sliced(1, json.size() - 2);
}

} // namespace kestova
