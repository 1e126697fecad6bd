#pragma once

#include "engine/kcard/card_center.h"
#include "engine/model/bytes.h"
#include "engine/records/document_records.h"

namespace kestova {

/// What the document engine asks of the card detector.
class CardMeter {
public:
    virtual ~CardMeter() = default;

    /// False when the card model's net cannot be loaded.
    virtual bool load(ByteView model) = 0;

    /// `region` comes in the frame's pixels and is left in fractions of it. All zeros when the
    /// frame could not be scanned.
    virtual CardCenter::CardScan measure(const LYFrame& frame, LYQuad& region) = 0;
};

/// Measures with the process's one card detector, and releases it on destruction.
class CardCenterMeter final : public CardMeter {
public:
    ~CardCenterMeter() override;

    bool load(ByteView model) override;
    CardCenter::CardScan measure(const LYFrame& frame, LYQuad& region) override;
};

} // namespace kestova
