#pragma once

#include "engine/kface/geometry.h"
#include "engine/records/frame.h"
#include "models/pack/model_writer.h"

#include <cstdint>

/// Hand-made nets in the real format, and pictures that they understand. Together they take frames
/// through the whole of both engines without a trained model.
namespace kestova::test {

/// The face nets find and follow a light square on a dark ground and put a neutral face on it. Its
/// eyes are open while it has much blue. The card net finds a light rectangle over the middle of
/// the region, and always sees a portrait on it.
///
/// Pass the result, with any net replaced, to `writeModelFile`.
ModelNets tinyNets(float attackScore = 0.125F);

/// An anti-spoof net that always gives this score.
NetFiles attackNet(float score);

/// A frontal face with open eyes and a shut mouth, in the pixels of the 112 x 112 tracking crop.
kface::Points neutralLandmarks();

/// What the defaults paint passes every test of a default configuration.
struct FaceScene {
    int width = 480;
    int height = 640;
    int centreX = 240;
    int centreY = 320;
    /// 0 paints no face; 128 is too far away.
    int side = 180;
    bool eyesClosed = false;
    /// A face counts as still only while it moves a little, so give each frame its own.
    std::uint32_t noiseSeed = 1;
};

struct CardScene {
    int width = 480;
    int height = 640;
    kface::Rect card{80, 220, 400, 420};
    /// The depth of the card's fine pattern: 0 counts as blurred.
    int contrast = 60;
    std::uint32_t noiseSeed = 1;
};

/// Upright BGRA camera frames that own their pixels.
LYFrame paint(const FaceScene& scene);
LYFrame paint(const CardScene& scene);

/// The same picture as a camera would deliver it that needs this clockwise rotation.
LYFrame storedWithRotation(const LYFrame& uprightBgra, int rotation);

} // namespace kestova::test
