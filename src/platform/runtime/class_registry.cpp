/*
 * Keeps one shared table from names to descriptions of any type, reached through its guard in
 * every method.
 */
#include "kestova/class_registry.h"

#include "platform/runtime/lifetime.h"

#include <QHash>

namespace kestova {
namespace {

using Entries = QHash<QString, std::any>;

Guarded<Entries>& entries() {
    return immortal<Guarded<Entries>>();
}

} // namespace

void ClassRegistry::add(const QString& name, std::any description) {
    // The swap leaves the replaced description in the parameter, so it is destroyed only after
    // `with` has returned.
    entries().with([&](Entries& all) { all[name].swap(description); });
}

void ClassRegistry::remove(const QString& name) {
    entries().with([&](Entries& all) { return all.take(name); });
}

bool ClassRegistry::contains(const QString& name) {
    return entries().with([&](const Entries& all) { return all.contains(name); });
}

std::any ClassRegistry::entry(const QString& name) {
    // An unknown name gives an empty std::any.
    return entries().with([&](const Entries& all) { return all.value(name); });
}

} // namespace kestova
