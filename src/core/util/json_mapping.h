#pragma once

// Maps records to and from JSON through one table that each record declares:
//
//     struct Account {
//         std::optional<QString> name;
//         qint64 limit = 10;
//
//         static constexpr auto fields() {
//             return std::tuple{field("name", &Account::name), field("limit", &Account::limit)};
//         }
//     };
//
// A field is a text, a flag, a number, a QVariantList, a QVariantMap, a record or a std::vector of
// records, or a std::optional of one of these. Loading never fails as a whole: an unknown key, a
// null, or a value that its field cannot take leaves the record as it was.
//
// By default a number field also takes a text, by its leading number, and a text field a number,
// with all its digits. A record that declares
//
//         static constexpr JsonTypes kJsonTypes = JsonTypes::Exact;
//
// takes for each field only the JSON type of that field, and treats any other as absent.

#include "core/util/exception.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"

#include <QVariantMap>

#include <concepts>
#include <optional>
#include <tuple>
#include <vector>

namespace kestova {

template <class T>
concept MappedRecord = requires {
    T::fields();
};

enum class JsonTypes {
    /// Numbers and texts stand in for each other.
    Convertible,
    /// Each field takes only its own type; a number field also takes a flag.
    Exact,
};

template <MappedRecord Record>
constexpr JsonTypes jsonTypesOf() {
    if constexpr (requires { Record::kJsonTypes; }) {
        return Record::kJsonTypes;
    } else {
        return JsonTypes::Convertible;
    }
}

template <class Record, class Value>
struct MappedField {
    QLatin1StringView name;
    Value Record::*member;
    bool isWhole = false;
};

/// A JSON object only fills a record that the field already holds. It neither creates an absent
/// record nor replaces a plain dictionary.
template <class Record, class Value>
constexpr MappedField<Record, Value> field(const char* name, Value Record::*member) {
    return {QLatin1StringView(name), member};
}

/// A JSON object also creates the record, or becomes the dictionary. A record may come as JSON
/// text.
template <class Record, class Value>
constexpr MappedField<Record, Value> wholeField(const char* name, Value Record::*member) {
    return {QLatin1StringView(name), member, true};
}

/// Fills `record` in place; fields that `dictionary` does not mention stay.
template <MappedRecord Record>
Record& NVXLoadFrom(const QVariantMap& dictionary, Record& record);

/// An absent field is left out when `tolerateNil` is set, and otherwise throws the NamedError
/// "invalid property".
template <MappedRecord Record>
QVariantMap NVXToDict(const Record& record, bool tolerateNil = false);

template <MappedRecord Record>
Record NVXLoadFromDict(const QVariantMap& dictionary) {
    Record record;
    return std::move(NVXLoadFrom(dictionary, record));
}

template <MappedRecord Record>
void NVXOverrideFromJSON(const QString& json, Record& record) {
    NVXLoadFrom(parseJsonObject(json.toUtf8()).value_or(QVariantMap()), record);
}

/// Absent for absent text; text that is no JSON object gives an unfilled record.
template <MappedRecord Record>
std::optional<Record> NVXLoadFromJSON(const std::optional<QString>& json) {
    std::optional<Record> record;
    if (json) {
        NVXOverrideFromJSON(*json, record.emplace());
    }
    return record;
}

/// Compact text; absent on any failure.
template <MappedRecord Record>
std::optional<QString> classObjectToJSONWithTolerateNilChoice(const Record& record,
                                                              bool tolerateNil) {
    try {
        const auto json = toJson(NVXToDict(record, tolerateNil));
        return json ? std::optional(QString::fromUtf8(*json)) : std::nullopt;
    } catch (const NamedError&) {
        return std::nullopt;
    }
}

template <MappedRecord Record>
std::optional<QString> NVXToJSON(const Record& record) {
    return classObjectToJSONWithTolerateNilChoice(record, false);
}

namespace json_mapping {

// Each `load` says whether the field could take the value.

template <class T>
bool assign(T& target, std::optional<T> value) {
    if (value) {
        target = std::move(*value);
    }
    return value.has_value();
}

inline bool load(QString& target, const QVariant& value, bool, JsonTypes types) {
    return assign(target, types == JsonTypes::Exact ? textValue(value) : textOrNumberValue(value));
}

inline bool load(QVariantList& target, const QVariant& value, bool, JsonTypes) {
    return assign(target, listValue(value));
}

inline bool load(QVariantMap& target, const QVariant& value, bool isWhole, JsonTypes) {
    return isWhole && assign(target, dictionaryValue(value));
}

template <class Number>
requires std::is_arithmetic_v<Number>
bool load(Number& target, const QVariant& value, bool, JsonTypes types) {
    const bool takesText = types == JsonTypes::Convertible && textValue(value);
    if (!isNumber(value) && !takesText) {
        return false;
    }
    if constexpr (std::same_as<Number, bool>) {
        target = boolValue(value);
    } else if constexpr (std::floating_point<Number>) {
        target = static_cast<Number>(doubleValue(value));
    } else if constexpr (std::same_as<Number, int>) {
        target = intValue(value);
    } else {
        target = integerValue(value);
    }
    return true;
}

/// A record in JSON text is what a whole field allows, whatever its record's types.
template <MappedRecord Record>
bool load(Record& target, const QVariant& value, bool isWhole, JsonTypes) {
    const auto text = isWhole ? textValue(value) : std::nullopt;
    const auto dictionary = text ? parseJsonObject(text->toUtf8()) : dictionaryValue(value);
    if (dictionary) {
        NVXLoadFrom(*dictionary, target);
    }
    return dictionary.has_value();
}

/// Elements that are no JSON objects are skipped.
template <MappedRecord Record>
bool load(std::vector<Record>& target, const QVariant& value, bool, JsonTypes) {
    const auto list = listValue(value);
    if (!list) {
        return false;
    }
    target.clear();
    for (const QVariant& element : *list) {
        if (const auto dictionary = dictionaryValue(element)) {
            target.push_back(NVXLoadFromDict<Record>(*dictionary));
        }
    }
    return true;
}

template <class T>
bool load(std::optional<T>& target, const QVariant& value, bool isWhole, JsonTypes types) {
    if (MappedRecord<T> && !target && !isWhole) {
        return false;
    }
    T loaded = target.value_or(T());
    const bool isTaken = load(loaded, value, isWhole, types);
    if (isTaken) {
        target = std::move(loaded);
    }
    return isTaken;
}

// Each `store` gives an invalid value for an absent field.

template <class T>
QVariant store(const T& value, bool tolerateNil) {
    if constexpr (MappedRecord<T>) {
        return NVXToDict(value, tolerateNil);
    } else {
        return QVariant::fromValue(value);
    }
}

template <MappedRecord Record>
QVariant store(const std::vector<Record>& records, bool tolerateNil) {
    QVariantList list;
    for (const Record& record : records) {
        list.append(NVXToDict(record, tolerateNil));
    }
    return list;
}

template <class T>
QVariant store(const std::optional<T>& value, bool tolerateNil) {
    return value ? store(*value, tolerateNil) : QVariant();
}

template <MappedRecord Record, class Visitor>
void forEachField(Visitor visitor) {
    std::apply([&](const auto&... fields) { (visitor(fields), ...); }, Record::fields());
}

} // namespace json_mapping

template <MappedRecord Record>
Record& NVXLoadFrom(const QVariantMap& dictionary, Record& record) {
    for (auto entry = dictionary.begin(); entry != dictionary.end(); ++entry) {
        const QString name = entry.key().trimmed();
        json_mapping::forEachField<Record>([&](const auto& field) {
            if (field.name == name) {
                json_mapping::load(record.*field.member, entry.value(), field.isWhole,
                                   jsonTypesOf<Record>());
            }
        });
    }
    return record;
}

template <MappedRecord Record>
QVariantMap NVXToDict(const Record& record, bool tolerateNil) {
    QVariantMap dictionary;
    json_mapping::forEachField<Record>([&](const auto& field) {
        const QVariant value = json_mapping::store(record.*field.member, tolerateNil);
        if (value.isValid()) {
            dictionary.insert(field.name, value);
        } else if (!tolerateNil) {
            throw NamedError(u"invalid property"_s, u"property:"_s + field.name);
        }
    });
    return dictionary;
}

} // namespace kestova
