/*
 * Finds a reply decoder by class name after stripping the notation's marks, so `@"Foo"` and `Foo`
 * match alike.
 */
#include "core/rpc/rpc_messages.h"

namespace kestova {

std::optional<RpcReplyClasses::Factory> findReplyClass(QString returnType) {
    return ClassRegistry::find<RpcReplyClasses::Factory>(
        returnType.remove(u'\\').remove(u'"').remove(u'@'));
}

} // namespace kestova
