#pragma once

#include "engine/records/document_records.h"

#include <QImage>
#include <QString>

#include <optional>

namespace kestova {

struct LynraDocAttr {
    QString docType;
    QString subType;
    int page = 0;
    float topLineScore = 0;
    float rightLineScore = 0;
    float bottomLineScore = 0;
    float leftLineScore = 0;
    int faceScore = 0;

    static LynraDocAttr from(const LYDocAttr& attr);
};

/// What the screen shows for one frame.
struct LynraDocState {
    bool hasFace = false;
    bool hasDoc = false;
    /// The edges that were found.
    bool top = false;
    bool right = false;
    bool bottom = false;
    bool left = false;
    LYDocMessage messageCode = LYDocMessage::NoDocument;
    /// The card's corners in fractions of the frame; present with `hasDoc`.
    std::optional<LYQuad> points;

    static LynraDocState from(const LYDocState& state);
};

/// A captured document.
struct LynraDocFrame {
    QImage image;
    LynraDocAttr attr;
    /// The corners that the engine was configured with; zeros for a photograph.
    LYQuad region{};
};

} // namespace kestova
