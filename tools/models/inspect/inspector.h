#pragma once

#include "engine/model/bytes.h"
#include "engine/records/frame.h"

#include <QJsonObject>
#include <QPolygonF>

#include <memory>

namespace kestova {

/// What an engine made of one frame.
struct Finding {
    bool found = false;
    /// The engine's message code under its default configuration.
    int message = 0;
    QJsonObject attributes;
    /// The 106 landmarks or the four corners, in the frame's pixels.
    QPolygonF points;
};

/// Plays the frames of one picture or clip through an engine whose capture never finishes.
class Inspector {
public:
    virtual ~Inspector() = default;

    virtual void feed(const LYFrame& frame) = 0;
    /// Of the last frame fed.
    virtual Finding finding() = 0;
};

/// Both are null when the model cannot be loaded. Only one card inspector may live at a time.
std::unique_ptr<Inspector> makeFaceInspector(const Bytes& model);
std::unique_ptr<Inspector> makeCardInspector(const Bytes& model);

} // namespace kestova
