#include "platform/runtime/shared_dictionary.h"

namespace kestova {

SharedDictionary::SharedDictionary(QVariantMap entries) : entries_(std::move(entries)) {}

bool SharedDictionary::contains(const QString& key) const {
    return entries_.with([&](const QVariantMap& entries) { return entries.contains(key); });
}

QVariant SharedDictionary::value(const QString& key) const {
    return entries_.with([&](const QVariantMap& entries) { return entries.value(key); });
}

void SharedDictionary::merge(const QVariantMap& entries) {
    QVariantList replaced;
    entries_.with([&](QVariantMap& own) {
        for (const auto& [key, value] : entries.asKeyValueRange()) {
            replaced.append(std::exchange(own[key], value));
        }
    });
}

QVariant SharedDictionary::take(const QString& key) {
    return entries_.with([&](QVariantMap& entries) { return entries.take(key); });
}

void SharedDictionary::remove(const QString& key) {
    take(key);
}

void SharedDictionary::clear() {
    entries_.set({});
}

QVariantMap SharedDictionary::snapshot() const {
    return entries_.get();
}

} // namespace kestova
