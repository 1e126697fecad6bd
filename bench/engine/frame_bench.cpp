// Whole frames through the flat interface, beside one copy of the frame. The nets are the tests'
// tiny ones, so the time is an upper bound for everything but the nets. Aims: 1 ms for a tracked
// face, 4 ms for a document, and no growth of the heap.

#include "engine/lynra.h"
#include "engine/support/trace.h"
#include "side_by_side.h"
#include "support/engine/tiny_model.h"

#include <malloc.h>

#include <array>
#include <cstring>
#include <limits>

namespace kestova::test {
namespace {

// The card's left, top, right and bottom edges in pixels. DocumentLoop repeats them as fractions
// of the frame, so the two must change together.
constexpr CardScene kCard{.width = 1080, .height = 1920, .card = {140, 700, 940, 1220}};

/// A face engine that never finishes, and a few frames to feed it in a loop.
class FaceLoop {
public:
    // The engine gets `this` as the callback's context, so the object must stay where it was
    // built. An infinite stack time keeps it from finishing. The four frames differ only in their
    // noise seed, so no two in a row are the same picture.
    FaceLoop() {
        setTraceEnabled(false);
        ly_init(writeModelFile(tinyNets()), &engine_);
        ly_config(
            engine_, &kCallbacks, this,
            {.stack_time = std::numeric_limits<float>::infinity(), .collection = "Pano#Nano"});
        for (std::uint32_t seed = 0; seed < frames_.size(); ++seed) {
            frames_[seed] = paint(FaceScene{.noiseSeed = seed});
        }
    }
    ~FaceLoop() { ly_release(engine_); }

    const LYFrame& frame() const { return frames_[count_ % frames_.size()]; }
    bool isGood() const { return good_; }

    // Counts first, so that frame() afterwards still names the frame just processed. The first
    // step therefore takes the second picture.
    void step() {
        ++count_;
        ly_process_image(engine_, frame());
    }

private:
    static void update(void* self, const LYFaceState& state, const LYFaceAttr&) {
        static_cast<FaceLoop*>(self)->good_ = state.good_quality;
    }
    static constexpr LynraCallback kCallbacks{.handleFaceStateUpdated = update};

    LYFaceHandle engine_ = nullptr;
    std::array<LYFrame, 4> frames_;
    std::size_t count_ = 0;
    bool good_ = false;
};

/// The same for a document engine.
template <LYCaptureMode Mode>
class DocumentLoop {
public:
    DocumentLoop() {
        setTraceEnabled(false);
        // The edges of `kCard` over the frame's size: 140 / 1080 is about 0.13 and 700 / 1920
        // about 0.365. The edge scan looks along this outline, while tracking is given the whole
        // frame.
        const LYQuad cardOutline{0.13F, 0.365F, 0.87F, 0.365F, 0.87F, 0.635F, 0.13F, 0.635F};
        ly_doc_init(writeModelFile(tinyNets()), &engine_);
        ly_doc_config(
            engine_, &kCallbacks, this,
            {.subType = "docimage",
             .captureMode = Mode,
             .boundaryThreshold = 0.6F,
             .thickness = 20,
             .corners =
                 Mode == LYCaptureMode::SimpleScan ? cardOutline : LYQuad{0, 0, 1, 0, 1, 1, 0, 1},
             .stackTime = std::numeric_limits<std::int32_t>::max()});
    }
    ~DocumentLoop() { ly_doc_release(engine_); }

    const LYFrame& frame() const { return frame_; }
    bool isGood() const { return good_; }
    void step() { ly_doc_process_image(engine_, frame_); }

private:
    // Either sign counts as good, a passed message or a found top edge, so one callback serves
    // both modes.
    static void update(void* self, const LYDocState& state, const LYDocAttr&) {
        static_cast<DocumentLoop*>(self)->good_ =
            state.messageCode == LYDocMessage::Passed || state.top;
    }
    static constexpr LynraDocCallback kCallbacks{.handleUpdate = update};

    LYDocHandle engine_ = nullptr;
    LYFrame frame_ = paint(kCard);
    bool good_ = false;
};

using TrackedCardLoop = DocumentLoop<LYCaptureMode::Tracking>;
using EdgeScanLoop = DocumentLoop<LYCaptureMode::SimpleScan>;

// Runs the engine in for 100 frames and then looks at the last state reported. Without a good one
// the benchmark is skipped, since it would time an engine that gives up early.
template <typename Loop>
bool settle(Loop& loop, benchmark::State& state) {
    for (int frame = 0; frame < 100; ++frame) {
        loop.step();
    }
    if (!loop.isGood()) {
        state.SkipWithError("the frames do not take the whole road");
    }
    return loop.isGood();
}

template <typename Loop>
void frameAgainstOneCopy(benchmark::State& state) {
    Loop loop;
    if (!settle(loop, state)) {
        return;
    }
    // The clone only provides a destination of the right size; each copy reads the loop's current
    // frame.
    LYFrame copy = loop.frame().clone();
    measureSideBySide(
        state, [&] { loop.step(); },
        [&] { std::memcpy(copy.data, loop.frame().data, static_cast<std::size_t>(copy.dataLen)); });
}

// Large blocks that malloc maps on their own are missing from `uordblks`, so `hblkhd` is added.
double heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

template <typename Loop>
void heapGrowth(benchmark::State& state) {
    Loop loop;
    if (!settle(loop, state)) {
        return;
    }
    // Read after settling, so that buffers allocated once during the first frames do not count as
    // growth.
    const double before = heapInUse();
    for ([[maybe_unused]] const auto frame : state) {
        loop.step();
    }
    state.counters["grown_bytes"] = heapInUse() - before;
}

BENCHMARK(frameAgainstOneCopy<FaceLoop>);
BENCHMARK(frameAgainstOneCopy<TrackedCardLoop>);
BENCHMARK(frameAgainstOneCopy<EdgeScanLoop>);
// The fixed count makes the totals comparable: 16 bytes lost in each frame would show as 160,000.
BENCHMARK(heapGrowth<FaceLoop>)->Iterations(10'000);
BENCHMARK(heapGrowth<TrackedCardLoop>)->Iterations(10'000);

} // namespace
} // namespace kestova::test
