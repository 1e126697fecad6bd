#pragma once

#include "platform/runtime/lifetime.h"
#include "platform/runtime/values.h"

#include <QVariantMap>

#include <optional>

namespace kestova {

/// A dictionary that its holders share through `std::shared_ptr`, safe on any thread. It holds any
/// copyable value, objects and callbacks included, and never destroys one under its lock.
class SharedDictionary {
public:
    SharedDictionary() = default;
    explicit SharedDictionary(QVariantMap entries);

    bool contains(const QString& key) const;

    /// Invalid when there is no such entry.
    QVariant value(const QString& key) const;

    /// Absent when there is no such entry, or when it was stored as another type.
    template <class T>
    std::optional<T> get(const QString& key) const {
        return valueAs<T>(value(key));
    }

    template <class T>
    void set(const QString& key, const T& value) {
        merge({{key, QVariant::fromValue(value)}});
    }

    /// An absent value removes the entry.
    template <class T>
    void set(const QString& key, const std::optional<T>& value) {
        value ? set(key, *value) : remove(key);
    }

    /// Adds all `entries` in one step; they replace those of the same key.
    void merge(const QVariantMap& entries);

    QVariant take(const QString& key);
    void remove(const QString& key);
    void clear();

    QVariantMap snapshot() const;

private:
    Guarded<QVariantMap> entries_;
};

} // namespace kestova
