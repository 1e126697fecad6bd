#pragma once

#include "gateway/blob.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace kestova::test {

/// The blob as the gateway reads it, with code of its own. Throws when it does not open.
inline gateway::Blob opened(const std::optional<QByteArray>& blob,
                            const std::optional<QByteArray>& key) {
    return gateway::openBlob(gateway::Keys(), blob.value().toStdString(), key.value().toStdString())
        .value();
}

inline QImage pictureIn(const gateway::Element& element) {
    return QImage::fromData(QByteArray::fromStdString(element.content), "JPEG");
}

} // namespace kestova::test
