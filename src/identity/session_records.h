/*
 * Declares one free function for each step that a session reports, so that the code running the
 * session needs no record format of its own. Each takes the log to write to and the values that
 * its step produced. A session that is restarted with a next protocol goes through the auth and
 * validate records again.
 */
#pragma once

// The monitor records of an identity session, in the order in which it writes them.

#include "authengine/response.h"
#include "identity/messages/init_messages.h"
#include "identity/remote_log.h"
#include "kestova/exception.h"
#include "kestova/identity_response.h"
#include "kestova/identity_validation.h"

#include <chrono>
#include <optional>

namespace kestova::identity {

/// Lists the cameras, which waits for the main thread.
void recordStart(const QidRemoteLog& log);

void recordInitRequest(const QidRemoteLog& log);
void recordInitResponse(const QidRemoteLog& log, bool success,
                        const std::optional<QidInitResponse>& response,
                        const std::optional<KSVException>& exception,
                        std::chrono::milliseconds elapsed);
// QidVerifyFactor calls this after recordInitResponse, so a failed init leaves both records.
void recordInitError(const QidRemoteLog& log, const std::optional<KSVException>& exception);

void recordAuthRequest(const QidRemoteLog& log);
void recordAuthResponse(const QidRemoteLog& log, const NVXResponse& response);

void recordValidateRequest(const QidRemoteLog& log);
void recordValidateResponse(const QidRemoteLog& log, const QidValidateResponse& response,
                            qint64 retryCount);
// QidVerifyFactor writes this in place of the validate response when the call fails. A call that
// succeeds without a result leaves neither record.
void recordValidateError(const QidRemoteLog& log, const std::optional<KSVException>& exception);

void recordVerifyResponse(const QidRemoteLog& log, const QIDResponse& response);
void recordEnd(const QidRemoteLog& log, const QIDResponse& response);

} // namespace kestova::identity
