// The shipped model on the shipped samples, through the flat interface. Aims: 2 ms for a tracked
// face frame, 5 ms for one that detects, 8 ms for a document frame, 30 ms to load, and 5 ms on one
// thread for the anti-spoof score that a capture takes once, at its finish.

#include "engine/lynra.h"
#include "engine/model/net_run.h"
#include "engine/support/trace.h"
#include "platform/devices/clip_reader.h"
#include "platform/runtime/literals.h"
#include "support/engine/samples.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <string>
#include <vector>

namespace kestova::test {
namespace {

constexpr int kStillFrames = 30;

std::vector<LYFrame> stillFaceFrames() {
    const auto clip = ClipReader::open(samplePath(u"face.mp4"_s));
    std::vector<LYFrame> frames(kStillFrames);
    for (LYFrame& frame : frames)
        frame = frameOf(clip->nextFrame());
    return frames;
}

/// A face engine that never finishes.
class FaceEngine {
public:
    explicit FaceEngine(const std::vector<std::uint8_t>& model = shippedModel()) {
        setTraceEnabled(false);
        ly_init(model, &engine_);
        ly_config(engine_, &kCallbacks, this,
                  {.stack_time = std::numeric_limits<float>::infinity()});
    }
    FaceEngine(const FaceEngine&) = delete;
    FaceEngine& operator=(const FaceEngine&) = delete;
    ~FaceEngine() { ly_release(engine_); }

    bool seesAFaceIn(const LYFrame& frame) {
        ly_process_image(engine_, frame);
        return hasFace_;
    }

private:
    static void update(void* self, const LYFaceState& state, const LYFaceAttr& /*attr*/) {
        static_cast<FaceEngine*>(self)->hasFace_ = state.has_face;
    }
    static constexpr LynraCallback kCallbacks{.handleFaceStateUpdated = update};

    LYFaceHandle engine_ = nullptr;
    bool hasFace_ = false;
};

void loadingTheFaceNets(benchmark::State& state) {
    const std::vector<std::uint8_t> model = shippedModel();
    for ([[maybe_unused]] const auto round : state)
        const FaceEngine engine(model);
}

void trackedFaceFrame(benchmark::State& state) {
    const std::vector<LYFrame> frames = stillFaceFrames();
    FaceEngine engine;
    std::size_t count = 0;
    for ([[maybe_unused]] const auto round : state) {
        if (!engine.seesAFaceIn(frames[count++ % frames.size()]))
            state.SkipWithError("the face was lost");
    }
}

void detectingFaceFrame(benchmark::State& state) {
    const LYFrame face = stillFaceFrames().front();
    QImage wall(face.width, face.height, QImage::Format_RGB32);
    wall.fill(Qt::gray);
    const LYFrame empty = frameOf(wall);
    FaceEngine engine;
    for ([[maybe_unused]] const auto round : state) {
        state.PauseTiming();
        const bool lost = !engine.seesAFaceIn(empty);
        state.ResumeTiming();
        if (!lost || !engine.seesAFaceIn(face))
            state.SkipWithError("the face was not found anew");
    }
}

void trackedCardFrame(benchmark::State& state) {
    static constexpr LynraDocCallback kCallbacks{
        .handleUpdate = [](void* found, const LYDocState& seen, const LYDocAttr& /*attr*/) {
            *static_cast<bool*>(found) = seen.hasDoc;
        }};
    const LYFrame frame = frameOf(QImage(samplePath(u"card_front.jpg"_s)));
    setTraceEnabled(false);
    LYDocHandle engine = nullptr;
    bool found = false;
    ly_doc_init(shippedModel(), &engine);
    ly_doc_config(engine, &kCallbacks, &found,
                  {.subType = std::string(kSubTypeDocImage),
                   .captureMode = LYCaptureMode::Tracking,
                   .corners = {0, 0, 1, 0, 1, 1, 0, 1},
                   .stackTime = std::numeric_limits<std::int32_t>::max()});
    for ([[maybe_unused]] const auto round : state) {
        ly_doc_process_image(engine, frame);
        if (!found)
            state.SkipWithError("the card was lost");
    }
    ly_doc_release(engine);
}

// The net alone, on the whole of the first frame as the engine shows it: normalised, 192 x 256.
void antiSpoofScore(benchmark::State& state) {
    ModelNet net;
    if (!loadShippedAntiSpoofNet(net, 1)) {
        state.SkipWithError("the anti-spoof net does not load");
        return;
    }
    // Rows of 192 x 3 bytes need no padding.
    const QImage picture = ClipReader::open(samplePath(u"face.mp4"_s))
                               ->nextFrame()
                               .scaled(192, 256)
                               .convertToFormat(QImage::Format_RGB888);
    ncnn::Mat input = ncnn::Mat::from_pixels(picture.constBits(), ncnn::Mat::PIXEL_RGB2BGR,
                                             picture.width(), picture.height());
    normalise(input, kPixelMean, kPixelScale);
    for ([[maybe_unused]] const auto round : state) {
        if (!NetRun(net, input).value(net.lastBlob(), 1, 2))
            state.SkipWithError("the anti-spoof net gave no score");
    }
}

BENCHMARK(loadingTheFaceNets)->Unit(benchmark::kMillisecond);
BENCHMARK(trackedFaceFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(detectingFaceFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(trackedCardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(antiSpoofScore)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestova::test
