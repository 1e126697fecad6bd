#pragma once

#include "engine/kcard/card_center.h"
#include "engine/kdoc/edge_scan.h"
#include "engine/records/document_records.h"

namespace kestova {

/// The configured region, in the pixels of the frame as it is stored.
LYQuad regionIn(const LYFrame& frame, const LYDocConfig& config);

/// Attributes that only say which document and page this is.
LYDocAttr plainAttributes(const LYDocConfig& config);
LYDocAttr attributesOf(const CardCenter::CardScan& card, const LYDocConfig& config);
LYDocAttr attributesOf(const kdoc::EdgeScan& scan, const LYDocConfig& config);

/// The first test that the card fails gives the message. A value or a limit that is not a number
/// fails its test.
LYDocState update_state(const CardCenter::CardScan& card, const LYDocConfig& config);

/// The edges found: a side counts when its score is above 0 and reaches `boundaryThreshold`. Their
/// names shift by one side for each quarter turn of the frame, although the region has been turned
/// already; a capture needs all four, whatever their names.
LYDocState update_state(const kdoc::EdgeScan& scan, const LYDocConfig& config, int rotation);

} // namespace kestova
