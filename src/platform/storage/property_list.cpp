/*
 * Parses a property list with libplist and copies its tree into Qt values. valueOf() picks the
 * conversion by node type and calls itself through listOf() and dictionaryOf(), which pass the
 * depth on. The results own their data, so the tree is freed on return.
 */
#include "platform/storage/property_list.h"

#include "platform/runtime/values.h"
#include "platform/storage/files.h"

#include <QScopeGuard>

#include <plist/plist.h>

#include <cstdlib>

namespace kestova {
namespace {

// Bounds the recursion. The root has depth 0, so a node at depth 64 is still converted and one at
// 65 becomes an invalid value.
constexpr int kMaxDepth = 64;
constexpr qsizetype kMaxFileSize = 16 * 1024 * 1024;

QVariant valueOf(plist_t node, int depth);

template <class T>
T scalarOf(plist_t node, void (*read)(plist_t, T*)) {
    // Starts at zero, which is the result if the reader stores nothing.
    T value{};
    read(node, &value);
    return value;
}

QByteArray bytesOf(plist_t node, const char* (*read)(plist_t, uint64_t*)) {
    uint64_t size = 0;
    const char* bytes = read(node, &size);
    // The bytes belong to the node, so they are copied with their explicit size.
    return {bytes, static_cast<qsizetype>(size)};
}

QVariantList listOf(plist_t array, int depth) {
    QVariantList list;
    for (uint32_t index = 0; index < plist_array_get_size(array); ++index) {
        // An unsupported item stays in the list as an invalid value, so the others keep their
        // positions; dictionaryOf() drops such an entry instead.
        list.append(valueOf(plist_array_get_item(array, index), depth + 1));
    }
    return list;
}

QVariantMap dictionaryOf(plist_t node, int depth) {
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    const auto freeIterator = qScopeGuard([&] { std::free(iterator); });

    QVariantMap dictionary;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        // Each key is a fresh allocation that the caller has to free, so the guard sits inside the
        // loop.
        const auto freeKey = qScopeGuard([&] { std::free(key); });
        // A null item marks the end of the dictionary.
        if (!item) {
            return dictionary;
        }
        if (const QVariant value = valueOf(item, depth + 1); value.isValid()) {
            dictionary.insert(QString::fromUtf8(key), value);
        }
    }
}

QVariant valueOf(plist_t node, int depth) {
    switch (depth > kMaxDepth ? PLIST_NONE : plist_get_node_type(node)) {
    case PLIST_BOOLEAN:
        return scalarOf(node, plist_get_bool_val) != 0;
    case PLIST_UINT:
        return static_cast<qint64>(scalarOf(node, plist_get_uint_val));
    case PLIST_REAL:
        return scalarOf(node, plist_get_real_val);
    case PLIST_STRING:
        return QString::fromUtf8(bytesOf(node, plist_get_string_ptr));
    case PLIST_DATA:
        return bytesOf(node, plist_get_data_ptr);
    case PLIST_ARRAY:
        return listOf(node, depth);
    case PLIST_DICT:
        return dictionaryOf(node, depth);
    default:
        return {};
    }
}

} // namespace

std::optional<QVariantMap> readPropertyList(const QString& path) {
    const auto bytes = readFile(path);
    // The size limit also keeps the cast to uint32_t below exact.
    if (!bytes || bytes->size() > kMaxFileSize) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    // A failed parse leaves the root null, which the last line turns into an absent result.
    plist_from_memory(bytes->constData(), static_cast<uint32_t>(bytes->size()), &root);
    const auto freeRoot = qScopeGuard([&] { plist_free(root); });
    return root ? dictionaryValue(valueOf(root, 0)) : std::nullopt;
}

} // namespace kestova
