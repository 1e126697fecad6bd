#pragma once

#include "engine/kcard/card_center.h"
#include "engine/records/document_records.h"
#include "engine/support/attribute_log.h"

#include <string>

namespace kestova {

/// The document engine's attribute log.
class LogDocAccumulator : public AttributeLog {
public:
    static std::string getLogKeys();

    /// `region` is in fractions of the frame.
    void accumulate(const CardCenter::CardScan& card, const LYFrame& frame, int page,
                    const LYQuad& region);
};

} // namespace kestova
