#include "engine/document/doc_lynra.h"
#include "models/inspect/inspector.h"

#include <QSizeF>

#include <limits>
#include <utility>

namespace kestova {
namespace {

QJsonObject toJson(const CardCenter::CardScan& card) {
    return {
        {"blur", card.blur},
        {"reflection", card.reflection},
        {"lightSpot", card.lightSpot},
        {"integrity", card.integrity},
        {"distance", card.distance},
        {"pitch", card.pitch},
        {"yaw", card.yaw},
        {"roll", card.roll},
        {"face", card.face},
    };
}

/// Keeps the detector's last scan, of which the engine reports only a part.
class WatchedMeter final : public CardMeter {
public:
    explicit WatchedMeter(CardCenter::CardScan& last) : last_(last) {}

    bool load(ByteView model) override { return meter_.load(model); }

    CardCenter::CardScan measure(const LYFrame& frame, LYQuad& region) override {
        last_ = meter_.measure(frame, region);
        return last_;
    }

private:
    CardCenterMeter meter_;
    CardCenter::CardScan& last_;
};

class CardInspector final : public Inspector {
public:
    bool start(const Bytes& model) {
        engine_.config(&kCallbacks, this,
                       {.subType = std::string(kSubTypeDocImage),
                        .captureMode = LYCaptureMode::Tracking,
                        .corners = {0, 0, 1, 0, 1, 1, 0, 1},
                        .stackTime = std::numeric_limits<std::int32_t>::max()});
        return engine_.init(model);
    }

    void feed(const LYFrame& frame) override {
        frameSize_ = QSizeF(frame.width, frame.height);
        engine_.process_image(frame);
    }

    Finding finding() override {
        Finding finding{.found = state_.hasDoc, .message = static_cast<int>(state_.messageCode)};
        if (!finding.found) {
            return finding;
        }
        finding.attributes = toJson(card_);
        for (std::size_t k = 0; k < state_.points.size(); k += 2) {
            finding.points.append({state_.points[k] * frameSize_.width(),
                                   state_.points[k + 1] * frameSize_.height()});
        }
        return finding;
    }

private:
    static void update(void* context, const LYDocState& state, const LYDocAttr& /*attr*/) {
        static_cast<CardInspector*>(context)->state_ = state;
    }

    static constexpr LynraDocCallback kCallbacks{.handleUpdate = update};

    CardCenter::CardScan card_;
    LYDocState state_;
    QSizeF frameSize_;
    CDocLynra engine_{std::make_unique<WatchedMeter>(card_)};
};

} // namespace

std::unique_ptr<Inspector> makeCardInspector(const Bytes& model) {
    auto inspector = std::make_unique<CardInspector>();
    return inspector->start(model) ? std::move(inspector) : nullptr;
}

} // namespace kestova
