#pragma once

#include "core/protobuf/field_functions.h"

#include <QVariantMap>

#include <optional>

namespace kestova {

/// The server's parameters, from one encoded key and value each. An entry that lacks either is
/// dropped; one that does not decode makes the whole absent.
std::optional<QVariantMap> decodeStringMap(const repeatedHandler& entries);

} // namespace kestova
