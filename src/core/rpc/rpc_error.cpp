/*
 * Renders a failure as an English sentence: HttpFailure ends in "(com.kestova.rpc error 2.)".
 */
#include "core/rpc/rpc_error.h"

#include "platform/runtime/literals.h"

namespace kestova {

QString RpcError::localizedDescription() const {
    return u"The operation could not be completed. (%1 error %2.)"_s.arg(
        kRpcErrorDomain, QString::number(static_cast<qint64>(code)));
}

} // namespace kestova
