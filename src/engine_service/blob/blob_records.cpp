#include "engine_service/blob/blob_records.h"

#include "core/protobuf/pb_utils.h"
#include "engine_service/blob/upload_content.pb.h"

namespace kestova {

LynraBlobElem LynraBlobElem::blobElemFrom(QByteArray content, QString type, QString subType,
                                          int idx, std::vector<LynraFaceInfo> faceInfo,
                                          std::optional<LynraDocInfo> docInfo) {
    return {.type = std::move(type),
            .subType = std::move(subType),
            .idx = idx,
            .version = kBlobFormatVersion,
            .content = std::move(content),
            .faceInfos = std::move(faceInfo),
            .docInfo = std::move(docInfo)};
}

std::optional<QByteArray> LynraPoint::pbSerialize() const {
    return KSVPbUtils().KSVPbGetData(LynraPointPB{x, y});
}

std::optional<QByteArray> LynraRect::pbSerialize() const {
    return KSVPbUtils().KSVPbGetData(LynraRectPB{left, top, right, bottom});
}

std::optional<QByteArray> LynraFaceInfo::pbSerialize() const {
    LynraFaceInfoPB message{.quality = quality};
    KSVPbUtils pb;
    pb.fillRecord(rect, message.rect);
    pb.fillRecords(points, message.points);
    pb.KSVPbFillString(confidence, message.confidence);
    pb.KSVPbFillString(feature, message.feature);
    pb.KSVPbFillString(feaVersion, message.feaVersion);
    return pb.KSVPbGetData(message);
}

std::optional<QByteArray> LynraDocFieldInfo::pbSerialize() const {
    LynraDocFieldInfoPB message{};
    KSVPbUtils pb;
    pb.KSVPbFillString(name, message.name);
    pb.KSVPbFillString(value, message.value);
    pb.KSVPbFillString(feature, message.feature);
    pb.KSVPbFillString(feaVersion, message.feaVersion);
    return pb.KSVPbGetData(message);
}

std::optional<QByteArray> LynraDocInfo::pbSerialize() const {
    LynraDocInfoPB message{.pageNo = pageNo};
    KSVPbUtils pb;
    pb.KSVPbFillString(docType, message.docType);
    pb.fillRecords(region, message.region);
    pb.fillRecords(fields, message.fields);
    pb.fillRecord(faceRect, message.faceRect);
    return pb.KSVPbGetData(message);
}

std::optional<QByteArray> LynraBlobElem::pbSerialize() const {
    LynraBlobElemPB message{.idx = static_cast<quint32>(idx.value_or(0))};
    KSVPbUtils pb;
    pb.KSVPbFillString(type, message.type);
    pb.KSVPbFillString(subType, message.subType);
    pb.KSVPbFillString(version, message.version);
    pb.KSVPbFillSubField(content, message.content);
    pb.fillRecords(faceInfos, message.faceInfos);
    pb.fillRecord(docInfo, message.docInfo);
    return pb.KSVPbGetData(message);
}

std::optional<QByteArray> LynraBlob::pbSerialize() const {
    LynraBlobPB message{};
    KSVPbUtils pb;
    pb.KSVPbFillString(blobVersion, message.blobVersion);
    pb.fillRecords(blobElem, message.blobElem);
    return pb.KSVPbGetData(message);
}

std::optional<QByteArray> LynraMeta::pbSerialize() const {
    LynraMetaPB message{.serialize = serialize};
    KSVPbUtils pb;
    pb.KSVPbFillString(version, message.version);
    pb.KSVPbFillString(type, message.type);
    pb.KSVPbFillString(scoreStr, message.scoreStr);
    pb.KSVPbFillString(collectInfoStr, message.collectInfoStr);
    pb.KSVPbFillString(ruxToken, message.ruxToken);
    pb.KSVPbFillString(invtpType, message.invtpType);
    pb.KSVPbFillString(extInfoStr, message.extInfoStr);
    return pb.KSVPbGetData(message);
}

std::optional<QByteArray> LynraUploadContent::pbSerialize() const {
    LynraUploadContentPB message{};
    KSVPbUtils pb;
    pb.fillRecord(meta, message.meta);
    pb.fillRecord(blob, message.blob);
    return pb.KSVPbGetData(message);
}

} // namespace kestova
