#pragma once

#include "engine/kface/config.h"
#include "engine/kface/face_info.h"
#include "engine/kface/image.h"
#include "engine/model/bytes.h"

#include <memory>
#include <vector>

namespace kface {

class FaceImpl;
class KFaceImpl;

/// A face of the last frame, valid until the library's next `detect`.
class Face {
public:
    explicit Face(FaceImpl& face) : face_(&face) {}

    const FaceInfo& getFaceInfo() const;
    /// 0 to 100; 0 for a face that is new or moving.
    float calcQuality() const;
    /// 0 to 1; higher means a likelier attack.
    float calcLiveness() const;
    /// Points `out` at the face as 96 x 112 BGR. The bytes belong to the face.
    void getAlignFace(Image& out) const;

private:
    FaceImpl* face_;
};

/// The face library. One caller at a time: `init` once, then `setConfig` and `detect` per frame.
class KFace {
public:
    KFace();
    ~KFace();

    /// Keeps the face model. Its nets are loaded by the next `setConfig` that has an angle.
    bool init(kestova::Bytes model);

    /// False when the nets had to be loaded and one failed. Until a load succeeds, no face is
    /// found.
    bool setConfig(const Config& config);

    /// The frame's faces, the longest known first. The image's region is its whole upright frame.
    /// A frame that cannot be converted has none.
    std::vector<Face> detect(const Image& image);

private:
    std::unique_ptr<KFaceImpl> impl_;
};

} // namespace kface
