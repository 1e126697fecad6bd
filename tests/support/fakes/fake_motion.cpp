/*
 * Stands in for the motion sensors and passes each sample to the live listeners on the thread that
 * calls `send`. The feed a listener holds is what keeps its sink alive; the source has only weak
 * pointers, so dropping the feed ends the delivery.
 */
#include "support/fakes/fake_motion.h"

#include "platform/runtime/lifetime.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kestova::test {

class FakeMotion::Source : public MotionSource {
public:
    Feed start(Sink sink) override {
        const auto feed = std::make_shared<Sink>(std::move(sink));
        // Registered before the latest sample is read, so one sent meanwhile is not missed, though
        // it can arrive twice.
        sinks.with([&](auto& all) { all.push_back(feed); });
        if (const auto sample = latest.get()) {
            (*feed)(*sample);
        }
        return feed;
    }

    Guarded<std::vector<std::weak_ptr<Sink>>> sinks;
    Guarded<std::optional<MotionSample>> latest;
};

FakeMotion::FakeMotion()
    : source_(std::make_shared<Source>()), previous_(MotionSource::replace(source_)) {}

FakeMotion::~FakeMotion() {
    MotionSource::replace(previous_);
}

void FakeMotion::send(const MotionSample& sample) {
    source_->latest.set(sample);
    for (const auto& weak : source_->sinks.get()) {
        if (const auto sink = weak.lock()) {
            (*sink)(sample);
        }
    }
}

bool FakeMotion::isRunning() const {
    return std::ranges::any_of(source_->sinks.get(),
                               [](const auto& sink) { return !sink.expired(); });
}

} // namespace kestova::test
