#pragma once

#include "engine/kcard/card_geometry.h"
#include "engine/model/bytes.h"
#include "engine/model/model_net.h"
#include "platform/pixels/pixel_view.h"

#include <net.h>

#include <optional>

namespace CardCenter {

/// The card net.
class TrackNCNN {
public:
    struct Verdict {
        bool isCard = false;
        /// In the crop's pixels. The net gives them whether it sees a card or not.
        Corners corners;
        /// The probability that the card shows a portrait.
        float faceScore = 0;
    };

    /// `model` is a net buffer with one net.
    bool load(kestova::ByteView model);

    /// For a BGR crop. Nothing when the net fails.
    std::optional<Verdict> forward(const kestova::PixelView& crop) const;

private:
    kestova::ModelNet net_;
};

} // namespace CardCenter
