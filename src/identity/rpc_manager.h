#pragma once

#include "identity/messages/init_messages.h"
#include "kestova/exception.h"
#include "kestova/identity_validation.h"

#include <functional>
#include <optional>

namespace kestova {

using QidInitCompletion =
    std::function<void(bool success, const std::optional<QidInitResponse>& response,
                       const std::optional<KSVException>& exception)>;

/// The identity server's four operations. Completions run as those of NVXGatewayFacade do.
class QidRpcManager {
public:
    void doInitRequest(const QidInitRequest& request, QidInitCompletion completion) const;
    void doValidateRequest(const QidValidateRequest& request,
                           QidValidateCompletion completion) const;

    // These two take their operations' names from the settings.
    void doFastUploadInitRequest(const QidInitRequest& request, QidInitCompletion completion) const;
    void doFastUploadValidateRequest(const QidValidateRequest& request,
                                     QidValidateCompletion completion) const;
};

} // namespace kestova
