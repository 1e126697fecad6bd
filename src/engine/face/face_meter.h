#pragma once

#include "engine/kface/kface.h"
#include "engine/model/bytes.h"
#include "engine/records/face_records.h"

#include <optional>

namespace kestova {

struct FaceMeasurement {
    /// Without a face unless the frame shows exactly one.
    LYFaceAttr attr;
    /// The first face's eye distance over the frame's width; 0 when there is none.
    float iod = 0;
};

/// The eye distance that the face would show facing the camera, for judging how far it is: a turn
/// of the head brings the eyes together. `yaw` is the face's, in units of pi.
float facingIod(float iod, float yaw);

/// What the capture's state machine asks of the pixels.
class FaceMeter {
public:
    virtual ~FaceMeter() = default;

    /// False when the face model's nets cannot be loaded.
    virtual bool load(Bytes model) = 0;

    virtual FaceMeasurement measure(const LYFrame& frame, const LYConfig& config) = 0;

    /// Both are about the last frame measured, which must have had a face.
    virtual LYFrame alignedFace() = 0;
    virtual float attackScore() = 0;
};

/// Measures with the face library.
class KFaceMeter final : public FaceMeter {
public:
    bool load(Bytes model) override;
    FaceMeasurement measure(const LYFrame& frame, const LYConfig& config) override;
    LYFrame alignedFace() override;
    float attackScore() override;

    /// The first face of the last frame measured.
    const std::optional<kface::Face>& face() const { return face_; }

private:
    kface::KFace library_;
    std::optional<kface::Face> face_;
};

} // namespace kestova
