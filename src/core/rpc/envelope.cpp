#include "core/rpc/envelope.h"

#include "core/protobuf/pb_utils.h"
#include "core/rpc/envelope.pb.h"

namespace kestova {

std::optional<QByteArray> KSVEncryptionRequest::pbSerialize() const {
    EncryptionRequestPb message{};
    KSVPbUtils pb;
    pb.KSVPbFillSubField(content, message.content);
    pb.KSVPbFillSubField(contentSig, message.contentSig);
    pb.KSVPbFillString(mid, message.mid);
    return pb.KSVPbGetData(message);
}

std::optional<KSVEncryptionResponse> KSVEncryptionResponse::pbDeserialize(const QByteArray& bytes) {
    KSVEncryptionResponse response;
    EncryptionResponsePb message{.content = readInto(response.content),
                                 .retCode = readInto(response.retCode)};
    return decodeMessage(bytes, message) ? std::optional(response) : std::nullopt;
}

} // namespace kestova
