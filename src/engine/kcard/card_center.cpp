/*
 * Keeps the process's one card detector and passes frames to it, doing nothing while there is
 * none; no lock guards it.
 */
#include "engine/kcard/card_center.h"

#include "engine/kcard/card_detect.h"
#include "engine/support/numbers.h"
#include "engine/support/text.h"
#include "engine/support/trace.h"

#include <memory>

namespace CardCenter {
namespace {

using kestova::ImageFormat;

/// The holder is never destroyed: an engine may be released while the process exits.
std::unique_ptr<CardDetect>& cardDetect() {
    static auto& holder = *new std::unique_ptr<CardDetect>;
    return holder;
}

ImageFormat formatOf(int channels) {
    if (channels <= 2) {
        return ImageFormat::NV21;
    }
    return channels == 3 ? ImageFormat::BGR : ImageFormat::BGRA;
}

} // namespace

bool init(kestova::ByteView model) {
    cardDetect() = std::make_unique<CardDetect>();
    if (!cardDetect()->init(model)) {
        // Empties the holder, so that the test below reports the failure and later scans return at
        // once.
        release();
    }
    return cardDetect() != nullptr;
}

void cardscan(const std::uint8_t* frame, int width, int height, int channels, CardScan& out,
              Quad* region, int rotation) {
    if (kestova::PixelView::packed(frame, width, height, channels).empty() || !cardDetect()) {
        return;
    }
    // Negative multiples pass as well, since -90 % 90 is 0.
    if (rotation % 90 != 0) {
        return kestova::trace(kestova::concat("input angle is ", rotation, "!,error"));
    }
    // The image library counts degrees counterclockwise, the caller clockwise.
    cardDetect()->scan({frame, width, height, formatOf(channels)}, out, region,
                       kestova::toCounterclockwise(rotation));
}

void release() {
    cardDetect().reset();
}

} // namespace CardCenter
