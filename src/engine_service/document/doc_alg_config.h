#pragma once

#include "engine/records/document_records.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace kestova {

struct LynraDocAlgConfig {
    /// In `algParam`: a list of eight numbers, the region's corners in fractions of the frame.
    static constexpr QLatin1StringView kCornersKey{"corners"};
    /// In `algParam`: a QRectF.
    static constexpr QLatin1StringView kFaceRoiKey{"faceroi"};

    QString docType;
    qint64 pageNo = 0;
    std::optional<int> captureMode;
    /// Carried but not read.
    qint64 rotation = 0;
    /// The engine's parameters, under the names of the fields of LYDocConfig.
    QVariantMap algParam;

    /// A parameter that is missing reads as 0, not as the engine's default.
    LYDocConfig engineConfig() const;
};

} // namespace kestova
