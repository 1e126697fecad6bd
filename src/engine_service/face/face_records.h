#pragma once

#include "engine/records/face_records.h"

#include <QImage>
#include <QString>

namespace kestova {

/// Describes a camera frame. The services leave it at these values.
struct LynraFrame {
    double width = 0;
    double height = 0;
    quint64 frameType = 0;
    quint64 frameFormat = 1;
    qint64 orientation = 0;
};

/// What the screen shows for one frame.
struct LynraFaceState : LynraFrame {
    /// Never ActionCompleted or beyond: those arrive as NoFace.
    LYFaceMessage message = LYFaceMessage::NoFace;
    qint64 staticMessage = 0;
    bool has_face = false;
    LYRange brightness = LYRange::Inside;
    LYFaceDistance distance = LYFaceDistance::Good;
    bool face_in_center = false;
    bool is_moving = false;
    bool good_quality = false;
    bool good_pitch = false;
    bool good_yaw = false;
    /// Always false.
    bool eyeBlink = false;
    double progress = 0;
    double ballProgress = 0;
    /// The running head move's position on a clock face.
    int ballOrientation = 0;
    LYScaleHint iod_ui = LYScaleHint::None;

    static LynraFaceState from(const LYFaceState& state);
};

/// In fractions of the frame.
struct LynraFaceRegion {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

struct LynraFaceAttr {
    /// The frame's label, such as "Pano".
    QString type;
    LynraFaceRegion faceRegion;
    /// With six decimals.
    QString confidence;
    float quality = 0;
};

/// A frame that the engine collected.
struct LynraFaceFrame {
    QImage image;
    LynraFaceAttr attr;

    static LynraFaceFrame from(const LYFaceInfo& info);
};

} // namespace kestova
