/*
 * Forwards frames to the process-wide card detector, which is released when the meter is
 * destroyed.
 */
#include "engine/document/card_meter.h"

#include "engine/records/image_util.h"

namespace kestova {

CardCenterMeter::~CardCenterMeter() {
    CardCenter::release();
}

bool CardCenterMeter::load(ByteView model) {
    return CardCenter::init(model);
}

CardCenter::CardScan CardCenterMeter::measure(const LYFrame& frame, LYQuad& region) {
    CardCenter::CardScan scan;
    // An unusable frame is kept from the detector, and the caller gets the scan in its initial
    // state.
    if (frame.isUsable()) {
        CardCenter::cardscan(frame.data, frame.width, frame.height, LYImageUtil::getChannels(frame),
                             scan, &region, frame.rotation);
    }
    return scan;
}

} // namespace kestova
