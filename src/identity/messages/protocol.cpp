/*
 * Decodes the signed protocol of an init reply, checks its signature and renders it as JSON for
 * the engine. Decoding runs in two steps, first the envelope of content bytes and signature, then
 * the content itself. The raw content bytes are kept beside the decoded form, since the signature
 * covers those bytes and not a new encoding of the fields.
 */
#include "identity/messages/protocol.h"

#include "core/protobuf/pb_utils.h"
#include "core/settings/mutable_setting.h"
#include "core/util/utils.h"
#include "identity/messages/identity.pb.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"

namespace kestova {

std::optional<QidInitResponseProtocolContent> QidInitResponseProtocolContent::pbDeserialize(
    const QByteArray& bytes) {
    QidInitResponseProtocolContent content;
    ClientConfigContentPB message{.token = readInto(content.token),
                                  .ioscfg = readInto(content.ioscfg)};
    if (!decodeMessage(bytes, message)) {
        return std::nullopt;
    }
    // The numbers are held by message itself, unlike the two texts bound through readInto, so they
    // are copied once decoding has succeeded.
    content.type = message.type;
    content.sampleMode = message.sampleMode;
    return content;
}

// ioscfg goes in as a string that itself holds JSON, not as a nested object.
QString QidInitResponseProtocolContent::toJSON() const {
    return NVXUtils::convertToJSONString(QVariantMap{{u"token"_s, token},
                                                     {u"type"_s, type},
                                                     {u"sampleMode"_s, sampleMode},
                                                     {u"ioscfg"_s, ioscfg}});
}

std::optional<QidInitResponseProtocol> QidInitResponseProtocol::pbDeserialize(
    const QByteArray& bytes) {
    QidInitResponseProtocol protocol;
    protocolPB message{.content = readInto(protocol.contentByte),
                       .sign = readInto(protocol.sigByte)};
    if (!decodeMessage(bytes, message)) {
        return std::nullopt;
    }
    // Content that is empty or does not decode leaves the optional unset, yet the protocol is
    // still returned; toJSON then gives nothing and validSign gives false.
    if (!protocol.contentByte.isEmpty()) {
        protocol.content = QidInitResponseProtocolContent::pbDeserialize(protocol.contentByte);
    }
    return protocol;
}

std::optional<QString> QidInitResponseProtocol::toJSON() const {
    if (!content) {
        return std::nullopt;
    }
    // The content is already JSON text here, so a reader has to parse twice: the outer object,
    // then its "content" string.
    return NVXUtils::convertToJSONString(
        QVariantMap{{u"sign"_s, u""_s}, {u"content"_s, content->toJSON()}});
}

bool QidInitResponseProtocol::validSign() const {
    // Without content, or with an ioscfg that is not a JSON object, the answer is false before a
    // key is chosen.
    const auto ioscfg = content ? parseJsonObject(content->ioscfg.toUtf8()) : std::nullopt;
    if (!ioscfg) {
        return false;
    }
    const auto& settings = KestovaMutableSetting::getInstance();
    const bool isOnline = integerValue(ioscfg->value(u"env"_s)) == 0;
    return NVXUtils::checkSig(contentByte, sigByte,
                              isOnline ? settings.onlinePubKey() : settings.testPubKey());
}

} // namespace kestova
