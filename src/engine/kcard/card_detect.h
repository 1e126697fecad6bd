#pragma once

#include "engine/image/image_format.h"
#include "engine/kcard/card_center.h"
#include "engine/kcard/card_geometry.h"
#include "engine/kcard/track_ncnn.h"
#include "engine/model/bytes.h"

#include <vector>

namespace CardCenter {

/// A box in fractions of a frame.
struct Box {
    float left = 0;
    float top = 0;
    float right = 1;
    float bottom = 1;
};

/// One frame's findings, in the work image's pixels.
struct CardDetectResult {
    Corners corners;
    float blur = 0;
    float integrity = 0;
    float distance = 0;
    CardPose pose;
    float lightSpot = 0;
    bool face = false;

    float reflection() const { return 1 - lightSpot; }

    /// Writes the corners in fractions of the work image.
    void setOutResult(CardScan& out, int width, int height) const;
    /// Takes those corners into the frame, of which the work image shows `box`.
    static void setRoiCoord(CardScan& out, const Box& box);
};

/// Finds a card in the region of interest and follows it from frame to frame.
class CardDetect {
public:
    CardDetect();

    bool init(kestova::ByteView model);

    /// As `cardscan`, but `rotation` is counterclockwise.
    void scan(const kestova::SourcePicture& frame, CardScan& out, Quad* region, int rotation);

private:
    void processImage(const kestova::SourcePicture& frame, const Quad* region, int rotation);
    CardDetectResult detect();
    void search(CardDetectResult& result);
    void follow(CardDetectResult& result);
    bool track(Corners& corners);
    void accept(CardDetectResult& result);
    float measureLightSpot();
    bool haveFace();

    TrackNCNN net_;
    bool tracking_ = false;
    Corners corners_;
    /// The last corners around their centroid, smoothed.
    Corners shape_;
    float faceScore_ = 0;
    std::vector<float> faceHistory_;

    /// The region, upright and scaled down; empty when the frame has no usable region.
    kestova::PixelView work_;
    /// What the net saw last.
    kestova::PixelView crop_;
    kestova::Bytes workPixels_;
    kestova::Bytes cropPixels_;
    kestova::Bytes grayPixels_;
};

} // namespace CardCenter
