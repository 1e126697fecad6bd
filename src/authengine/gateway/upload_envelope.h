#pragma once

#include <QByteArray>

#include <optional>

namespace kestova {

/// An encrypted blob with its wrapped key. Serialised, it is the "qidData" of an upload.
struct NVXRuxUploadGwRequest {
    QByteArray content;
    QByteArray contentSig;

    static NVXRuxUploadGwRequest buildRequestWithContent(QByteArray content, QByteArray andSig) {
        return {std::move(content), std::move(andSig)};
    }

    std::optional<QByteArray> pbSerialize() const;
};

class NVXRuxRequestBuilder {
public:
    NVXRuxRequestBuilder() = delete;

    /// The wrapped key comes first here.
    static NVXRuxUploadGwRequest buildRequestwithCypherData(QByteArray cypherData,
                                                            QByteArray contentData) {
        return {.content = std::move(contentData), .contentSig = std::move(cypherData)};
    }
};

} // namespace kestova
