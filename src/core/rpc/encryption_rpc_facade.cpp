#include "core/rpc/encryption_rpc_facade.h"

#include "core/crypto/crypto_manager.h"
#include "core/rpc/envelope.h"
#include "core/rpc/rpc_facade.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/threads/work.h"
#include "platform/runtime/values.h"

namespace kestova {
namespace {

namespace crypto = BioAuth::CCryptoManager;

constexpr QLatin1StringView kSecureSuffix{".sec"};

std::optional<QByteArray> payloadOf(const RpcRequest& request) {
    const auto dictionary = request.toDict();
    return dictionary ? toJson(*dictionary) : request.pbSerialize();
}

/// A cipher step that fails leaves its field empty: the server's result code reports it.
KSVEncryptionRequest seal(const QByteArray& payload, const QString& keyText,
                          const KSVRPCConfig& config) {
    KSVEncryptionRequest envelope;
    envelope.content = crypto::AESEncrypt(payload, keyText).value_or(QByteArray());
    envelope.contentSig =
        crypto::RSAEncrypt(keyText.toUtf8(), config.pubkey).value_or(QByteArray());
    envelope.mid = config.merchantid;
    return envelope;
}

KSVRPCConfig transportConfigFor(KSVRPCConfig config) {
    config.operationType->append(kSecureSuffix);
    config.returnType = returnTypeFor<KSVEncryptionResponse>();
    config.enablePB = true;
    return config;
}

void open(const std::shared_ptr<KSVEncryptionResponse>& envelope, const QString& keyText,
          const QString& returnType, const RpcCompletion& completion) {
    const auto fail = [&](RpcErrorCode code) { completion(false, RpcError{code}, envelope); };
    if (!envelope || envelope->retCode.isEmpty()) {
        return fail(RpcErrorCode::BadEnvelope);
    }
    if (envelope->retCode != KSVEncryptionResponse::kRetCodeSuccess) {
        return fail(RpcErrorCode{leadingInteger(envelope->retCode)});
    }
    const auto payload = crypto::AESDecrypt(envelope->content, keyText);
    if (!payload || payload->isEmpty()) {
        return fail(RpcErrorCode::BadEnvelope);
    }
    std::shared_ptr<RpcReply> reply;
    if (const auto decode = findReplyClass(returnType)) {
        runContained([&] { reply = (*decode)(*payload); });
    }
    if (!reply) {
        return fail(RpcErrorCode::ReplyNotDecodable);
    }
    completion(true, std::nullopt, reply);
}

} // namespace

void KSVEncryptionRpcFacade::send(const RpcRequest& request, const KSVRPCConfig& config,
                                  const RpcCompletion& completion) const {
    if (!config.operationType) {
        return completion(false, RpcError{RpcErrorCode::NoOperationType}, nullptr);
    }
    const auto payload = payloadOf(request);
    if (!payload) {
        return completion(false, RpcError{RpcErrorCode::RequestNotEncodable}, nullptr);
    }

    const QString keyText = *crypto::generateToken(crypto::kKeyTextLength);
    KSVRpcFacade().send(seal(*payload, keyText, config), transportConfigFor(config),
                        [keyText, returnType = config.returnType.value_or(QString()), completion](
                            bool success, const std::optional<RpcError>& error, const auto& reply) {
                            if (success) {
                                open(std::dynamic_pointer_cast<KSVEncryptionResponse>(reply),
                                     keyText, returnType, completion);
                            } else {
                                completion(false, error, reply);
                            }
                        });
}

} // namespace kestova
