/*
 * Turns each measured frame into one line of the attribute log and supplies the column names for
 * those lines.
 */
#include "engine/document/log_doc_accumulator.h"

#include <vector>

namespace kestova {

// The names must stay in the order in which `accumulate` writes its values, as the lines
// themselves carry no names.
std::string LogDocAccumulator::getLogKeys() {
    return "has_doc,rotation,framewidth,frameheight,page,roix1,roiy1,roix2,roiy2,roix3,roiy3,roix4,"
           "roiy4,ptx1,pty1,ptx2,pty2,ptx3,pty3,ptx4,pty4,blur,reflection,occlusion,shadow,"
           "integrity,distance,pitch,yaw,roll,fancy_checkface;";
}

void LogDocAccumulator::accumulate(const CardCenter::CardScan& card, const LYFrame& frame, int page,
                                   const LYQuad& region) {
    // A frame without a document is logged as a lone 0 in the `has_doc` column.
    if (!card.has_doc) {
        return addLine({0});
    }
    // Region first, then the card's corners, then the scores, with the face flag written as 1 or
    // 0.
    std::vector<float> values(region.begin(), region.end());
    values.insert(values.end(), card.corners.begin(), card.corners.end());
    values.insert(values.end(),
                  {card.blur, card.reflection, card.occlusion, card.shadow, card.integrity,
                   card.distance, card.pitch, card.yaw, card.roll, card.face ? 1.0F : 0.0F});
    addLine({1, frame.rotation, frame.width, frame.height, page}, values);
}

} // namespace kestova
