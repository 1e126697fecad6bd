#include "identity/messages/string_map.h"

#include "core/protobuf/pb_utils.h"
#include "identity/messages/identity.pb.h"

namespace kestova {

std::optional<QVariantMap> decodeStringMap(const repeatedHandler& entries) {
    QVariantMap map;
    for (const QByteArray& entry : entries) {
        // Read as lists, to tell a missing text from an empty one.
        repeatedHandler keys;
        repeatedHandler values;
        EntryStringString message{.key = readInto(keys), .value = readInto(values)};
        if (!decodeMessage(entry, message)) {
            return std::nullopt;
        }
        if (!keys.isEmpty() && !values.isEmpty()) {
            map.insert(QString::fromUtf8(keys.last()), QString::fromUtf8(values.last()));
        }
    }
    return map;
}

} // namespace kestova
