/*
 * Layers two sources of values: a JSON file that is written on each change, and a dictionary of
 * registered defaults in memory.
 */
#include "platform/storage/user_defaults.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/shared_dictionary.h"
#include "platform/storage/json_store.h"

namespace kestova {
namespace {

struct RegisteredDefaults : SharedDictionary {};

JsonStore store() {
    return JsonStore(u"defaults.json"_s);
}

} // namespace

QVariant UserDefaults::value(const QString& key) {
    // The file is asked first, so a registered default shows only while no value is stored.
    const QVariant stored = store().value(key);
    return stored.isValid() ? stored : immortal<RegisteredDefaults>().value(key);
}

bool UserDefaults::setValue(const QString& key, const QVariant& value) {
    return store().setValue(key, value);
}

bool UserDefaults::remove(const QString& key) {
    // The empty braces make an invalid value, which removes the entry. A registered default then
    // shows through again.
    return store().setValue(key, {});
}

void UserDefaults::registerDefault(const QString& key, const QVariant& value) {
    immortal<RegisteredDefaults>().set(key, value);
}

} // namespace kestova
