#pragma once

// Members of an identity session's `extParams`. All others come back in its result's `extInfo`.

#include <QString>

namespace kestova {

/// The screen to present the capture over, as a `std::shared_ptr<ViewController>` or a weak one.
inline constexpr QLatin1StringView kQIDCurrentViewControllerKey{"currentCtr"};
/// With any value, the capture's screen stays up after the result, until the host quits.
inline constexpr QLatin1StringView kKeepUploadPageKey{"keepUploadPage"};
/// When true, uploads go to the validate delegate. Needs `kQIDResponseKey`.
inline constexpr QLatin1StringView kQIDDelegateValidate{"delegateValidate"};
/// The Base64 of an init response that the host's server has fetched, which saves that call.
inline constexpr QLatin1StringView kQIDResponseKey{"qidInitResp"};
/// A text for the server, sent with the init request.
inline constexpr QLatin1StringView kQIDBizDataKey{"bizData"};
/// The session adds its id under this key.
inline constexpr QLatin1StringView kQIDIdKey{"qidId"};
/// In a result: the number with which the capture ended.
inline constexpr QLatin1StringView kQIDActionKey{"qidAction"};

/// A session id that ends so runs in standard mode.
inline constexpr QLatin1StringView kQIDRuxFlag{"_rux"};

// Reserved; the session reads none of them.
inline constexpr QLatin1StringView kQIDInitOperationTypeKey{"initOperation"};
inline constexpr QLatin1StringView kQIDValidateOperationTypeKey{"validateOperation"};
inline constexpr QLatin1StringView kQIDGatewayURLKey{"gateway"};
inline constexpr QLatin1StringView kQIDRpcHeaderKey{"rpcHeader"};
inline constexpr QLatin1StringView kQIDFastUploadKey{"fastUpload"};
inline constexpr QLatin1StringView kQIDRuxProtocolKey{"ruxcfg"};

} // namespace kestova
