/*
 * Encodes the init request as protobuf and decodes the server's reply in two layers. The outer
 * message yields codes, texts and parameters; its protocol text is base64 around a second protobuf
 * message, which QidInitResponseProtocol turns into JSON and a signature result. A failure in the
 * outer layer gives no response, while one in the inner layer still gives a response, without a
 * protocol.
 */
#include "identity/messages/init_messages.h"

#include "core/protobuf/pb_utils.h"
#include "identity/messages/identity.pb.h"
#include "identity/messages/protocol.h"
#include "identity/messages/string_map.h"
#include "platform/runtime/codecs/base64.h"

namespace kestova {

std::optional<QByteArray> QidInitRequest::pbSerialize() const {
    QidInitRequestPB message{};
    KSVPbUtils pb;
    pb.KSVPbFillString(qidId, message.qidId);
    pb.KSVPbFillString(channel, message.channel);
    pb.KSVPbFillString(merchant, message.merchant);
    pb.KSVPbFillString(productName, message.productName);
    pb.KSVPbFillString(produceNode, message.produceNode);
    pb.KSVPbFillString(bizData, message.bizData);
    pb.KSVPbFillString(metaInfo, message.metaInfo);
    return pb.KSVPbGetData(message);
}

std::optional<QidInitResponse> QidInitResponse::pbDeserialize(const QByteArray& bytes) {
    QidInitResponse response;
    QByteArray protocolText;
    repeatedHandler entries;
    // Decoding fills the bound texts in place; retCode stays in message and must be copied
    // afterwards.
    QidInitResponsePB message{.message = readInto(response.message),
                              .qidId = readInto(response.qidId),
                              .protocol = readInto(protocolText),
                              .extParams = readInto(entries),
                              .retCodeSub = readInto(response.retCodeSub),
                              .retMessageSub = readInto(response.retMessageSub)};
    const auto extParams = decodeMessage(bytes, message) ? decodeStringMap(entries) : std::nullopt;
    if (!extParams) {
        return std::nullopt;
    }
    // An unlisted number survives the cast: 150 becomes QidInitCode{150}, equal to neither
    // Accepted nor Refused.
    response.retCode = QidInitCode{static_cast<int>(message.retCode)};
    response.extParams = *extParams;

    // Text that is not base64 becomes empty bytes, so protocol stays absent and validSign stays
    // false.
    const QByteArray protocolBytes = decodeBase64(protocolText).value_or(QByteArray());
    if (const auto protocol = QidInitResponseProtocol::pbDeserialize(protocolBytes)) {
        response.protocol = protocol->toJSON();
        response.validSign = protocol->validSign();
    }
    return response;
}

} // namespace kestova
