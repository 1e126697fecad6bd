#pragma once

#include "engine/document/card_meter.h"
#include "engine/document/log_doc_accumulator.h"
#include "engine/model/bytes.h"
#include "engine/records/document_records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kestova {

/// The document engine: takes each frame down the path that the configuration selects, and reports
/// the captured document. engine/lynra.h gives the contract of its operations.
class CDocLynra {
public:
    explicit CDocLynra(std::unique_ptr<CardMeter> meter = std::make_unique<CardCenterMeter>());

    bool init(ByteView modelFile);
    void config(const LynraDocCallback* callbacks, void* context, const LYDocConfig& config);
    /// Whether a path took the frame.
    bool process_image(const LYFrame& frame);
    void reset();

private:
    /// An unbroken run of good frames.
    struct Run {
        std::int64_t start = 0;
        LYFrame sharpest;
        float sharpness = 0;
    };

    void trackCard(const LYFrame& frame);
    bool scanEdges(const LYFrame& frame);
    void awaitFlash(const LYFrame& frame);

    CardCenter::CardScan measureAndLog(const LYFrame& frame);
    void extendRun(const LYFrame& frame, float sharpness, const LYDocAttr& attr);
    void sendLog(LYDocMessage message, const std::string& ending = {});
    void report(const LYDocState& state, const LYDocAttr& attr) const;
    void finish(const LYDocInfo& document);

    std::unique_ptr<CardMeter> meter_;
    const LynraDocCallback* callbacks_ = nullptr;
    void* context_ = nullptr;
    LYDocConfig config_;

    bool finished_ = false;
    std::optional<Run> run_;
    std::optional<std::int64_t> flashStart_;
    LogDocAccumulator log_;
};

} // namespace kestova
