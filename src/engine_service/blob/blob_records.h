#pragma once

// The records of an upload blob. Each `pbSerialize` gives the message of upload_content.proto that
// is named after its record, and is absent when that cannot be encoded.

#include "platform/runtime/literals.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace kestova {

// Values of LynraMeta::serialize.
inline constexpr int LynraServiceEventSerializeJson = 1;
inline constexpr int LynraServiceEventSerializePb = 2;

// Values of LynraMeta::invtpType.
inline constexpr QLatin1StringView kNormalUpload{"normal"};
/// The capture failed the local liveness check, and is sent for the record.
inline constexpr QLatin1StringView kAsyncUpload{"ASYNC_UPLOAD"};
inline constexpr QLatin1StringView kMonitorUpload{"monitor"};

// Values of LynraMeta::type and LynraBlobElem::type.
inline constexpr QLatin1StringView kFaceBlobType{"kface"};
inline constexpr QLatin1StringView kDocBlobType{"doc"};
inline constexpr QLatin1StringView kDocMonitorBlobType{"kdoc"};
inline constexpr QLatin1StringView kFaceElementType{"face"};
inline constexpr QLatin1StringView kDocElementType{"doc"};

/// Of the meta record, the elements, the document blob and the face features.
inline constexpr QLatin1StringView kBlobFormatVersion{"1.0"};

struct LynraPoint {
    qint64 x = 0;
    qint64 y = 0;

    std::optional<QByteArray> pbSerialize() const;
};

struct LynraRect {
    qint64 left = 0;
    qint64 top = 0;
    qint64 right = 0;
    qint64 bottom = 0;

    std::optional<QByteArray> pbSerialize() const;
};

struct LynraFaceInfo {
    LynraRect rect;
    std::vector<LynraPoint> points{LynraPoint()};
    QString confidence = u"0.0"_s;
    float quality = 0;
    QString feature;
    QString feaVersion;

    std::optional<QByteArray> pbSerialize() const;
};

struct LynraDocFieldInfo {
    QString name;
    QString value;
    QString feature;
    QString feaVersion;

    std::optional<QByteArray> pbSerialize() const;
};

struct LynraDocInfo {
    QString docType;
    qint64 pageNo = 0;
    /// The document's corners, in pixels of the element's picture.
    std::vector<LynraPoint> region{LynraPoint()};
    std::vector<LynraDocFieldInfo> fields;
    LynraRect faceRect;

    std::optional<QByteArray> pbSerialize() const;
};

/// One piece of content: a picture, a movie or a side file.
struct LynraBlobElem {
    QString type;
    QString subType;
    /// The position within its series.
    std::optional<int> idx;
    QString version;
    /// Must be text where the blob is written as JSON.
    QByteArray content;
    std::vector<LynraFaceInfo> faceInfos;
    std::optional<LynraDocInfo> docInfo;

    static LynraBlobElem blobElemFrom(QByteArray content, QString type, QString subType, int idx,
                                      std::vector<LynraFaceInfo> faceInfo = {},
                                      std::optional<LynraDocInfo> docInfo = std::nullopt);

    std::optional<QByteArray> pbSerialize() const;
};

struct LynraBlob {
    QString blobVersion;
    std::vector<LynraBlobElem> blobElem;

    std::optional<QByteArray> pbSerialize() const;
};

/// Says what a blob is. The fields that end in "Str" hold JSON texts.
struct LynraMeta {
    QString version = kBlobFormatVersion;
    QString type;
    QString scoreStr;
    QString collectInfoStr;
    /// The purpose of the upload.
    QString invtpType;
    QString ruxToken;
    QString extInfoStr;
    int serialize = LynraServiceEventSerializeJson;

    std::optional<QByteArray> pbSerialize() const;
};

struct LynraUploadContent {
    LynraMeta meta;
    LynraBlob blob;

    std::optional<QByteArray> pbSerialize() const;

    /// The JSON twin, in which every field appears under its name and an absent one is null.
    std::optional<QByteArray> uploadData() const;
    std::optional<QString> uploadString() const;
};

} // namespace kestova
