#pragma once

#include "engine/kface/face_info.h"
#include "engine/kface/image.h"
#include "engine/kface/model_loader.h"

#include <net.h>

namespace kface {

/// The anti-spoof score of one face in one frame.
class Prism {
public:
    static constexpr float kCertainAttack = 1;

    bool load(ModelLoader& loader);

    /// 0 to 1; higher means a likelier attack. Whatever goes wrong scores `kCertainAttack`.
    float Check(const Image& image, const FaceInfo& face) const;

    /// What the net is shown, in the stored frame: all of a portrait frame with a face of ordinary
    /// size, otherwise an upright 3 : 4 rectangle around the face.
    static Rect cropOf(const Image& image, const Rect& face);

private:
    kestova::ModelNet net_;
};

} // namespace kface
