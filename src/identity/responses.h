#pragma once

// Every result with which an identity session can end.

#include "authengine/response.h"
#include "identity/messages/init_messages.h"
#include "kestova/identity_response.h"
#include "kestova/identity_validation.h"

namespace kestova::identity {

// Before there is a session.
QIDResponse emptyIdResponse();
QIDResponse busyResponse();
QIDResponse missingDelegateResponse();

/// The init call failed, or its reply neither accepts nor refuses.
QIDResponse initNetworkFailureResponse();
QIDResponse initRefusedResponse(const QidInitResponse& reply);
QIDResponse badSignatureResponse(const QidInitResponse& reply);

/// The capture ended so; `extInfo` is the session's.
QIDResponse captureResponse(const NVXResponse& result, const QVariantMap& extInfo);

QIDResponse validateNetworkFailureResponse();
/// The reply's parameters are laid over `extInfo`.
QIDResponse verdictResponse(const QidValidateResponse& reply, QVariantMap extInfo);

} // namespace kestova::identity
