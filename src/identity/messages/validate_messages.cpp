/*
 * Converts the validate request to protobuf or JSON, and builds the validate response from either
 * form. On the protobuf path the parameters take two decoding steps, from the reply to a wrapper
 * message and from there to a list of entries for decodeStringMap. Both paths give no response
 * when their input cannot be parsed, but the JSON path tolerates missing texts and parameters.
 */
#include "core/protobuf/pb_utils.h"
#include "core/util/utils.h"
#include "identity/messages/identity.pb.h"
#include "identity/messages/string_map.h"
#include "kestova/identity_validation.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"

namespace kestova {
namespace {

/// Unlike the init response, this one wraps its entries in a message.
std::optional<QVariantMap> decodeWrappedMap(const QByteArray& bytes) {
    // Each element is one entry, still encoded; decodeStringMap decodes them one by one.
    repeatedHandler entries;
    MapStringString message{.entries = readInto(entries)};
    return decodeMessage(bytes, message) ? decodeStringMap(entries) : std::nullopt;
}

} // namespace

std::optional<QByteArray> QidValidateRequest::pbSerialize() const {
    QidValidateRequestPB message{};
    KSVPbUtils pb;
    pb.KSVPbFillString(qidId, message.qidId);
    // qidData is handed over as bytes for a sub-field, while toJSON has to present the same bytes
    // as UTF-8 text.
    pb.KSVPbFillSubField(qidData, message.qidData);
    return pb.KSVPbGetData(message);
}

QString QidValidateRequest::toJSON() const {
    return NVXUtils::convertToJSONString(
        QVariantMap{{u"qidId"_s, qidId}, {u"qidData"_s, QString::fromUtf8(qidData)}});
}

std::optional<QidValidateResponse> QidValidateResponse::pbDeserialize(const QByteArray& bytes) {
    QidValidateResponse response;
    QByteArray map;
    QidValidateResponsePB message{.nextProtocol = readInto(response.nextProtocol),
                                  .extParams = readInto(map),
                                  .retCodeSub = readInto(response.retCodeSub),
                                  .retMessageSub = readInto(response.retMessageSub)};
    // The wrapper is read only once the outer message has decoded, because map is filled by that
    // decoding. A failure at either level makes the whole response absent.
    const auto extParams = decodeMessage(bytes, message) ? decodeWrappedMap(map) : std::nullopt;
    if (!extParams) {
        return std::nullopt;
    }
    // A verdict outside the enumerators is kept as its number, so code that switches on it needs a
    // default branch.
    response.validationRetCode = QidValidationCode{message.validationRetCode};
    response.productRetCode = message.productRetCode;
    response.pb_hasNext = message.hasNext;
    response.extParams = *extParams;
    return response;
}

std::optional<QidValidateResponse> QidValidateResponse::fromJsonString(const QString& json) {
    // Only text that is not a JSON object fails here. For a missing member, value gives an invalid
    // QVariant, which toString turns into an empty string and toMap into an empty map.
    const auto members = parseJsonObject(json.toUtf8());
    if (!members) {
        return std::nullopt;
    }
    return QidValidateResponse{
        .validationRetCode = QidValidationCode{intValue(members->value(u"validationRetCode"_s))},
        .productRetCode = intValue(members->value(u"productRetCode"_s)),
        .pb_hasNext = boolValue(members->value(u"pb_hasNext"_s)),
        .nextProtocol = members->value(u"nextProtocol"_s).toString(),
        .extParams = members->value(u"extParams"_s).toMap(),
        .retCodeSub = members->value(u"retCodeSub"_s).toString(),
        .retMessageSub = members->value(u"retMessageSub"_s).toString()};
}

} // namespace kestova
