// Frames of any size, format and rotation through both engines, under any thresholds.

#include "engine/lynra.h"
#include "engine/support/trace.h"
#include "fuzz/input.h"
#include "support/engine/tiny_model.h"

using namespace kestova;

namespace {

/// Enough for the engines to go from detecting to tracking, and to finish.
constexpr int kRepeats = 4;

/// A light rectangle on a dark ground, which the tiny nets take for a face and for a card.
Bytes pixelsOf(const LYFrame& shape, test::FuzzInput& input) {
    Bytes pixels(static_cast<std::size_t>(shape.getDataLen()), input.next<std::uint8_t>());
    const std::size_t rowSize = shape.height > 0 ? pixels.size() / shape.height : 0;
    const auto share = [&](std::size_t whole) { return whole * input.next<std::uint8_t>() / 256; };
    const std::size_t left = share(rowSize);
    const std::size_t right = share(rowSize);
    const std::size_t top = share(shape.height);
    const std::size_t bottom = share(shape.height);
    for (std::size_t y = top; y < bottom; ++y) {
        for (std::size_t x = left; x < right; ++x) {
            pixels[y * rowSize + x] = static_cast<std::uint8_t>(200 + (x * 7 + y * 13) % 50);
        }
    }
    return pixels;
}

void showToFaceEngine(const Bytes& model, const LYFrame& frame, test::FuzzInput& input) {
    constexpr std::string_view kActions[] = {kActionBlink, kActionHeadMove, kActionMouthOpen,
                                             kActionGlimra, kActionScale};
    LYConfig config{.liveness_combination = "PrismLiveness",
                    .collection = "Pano#Nano",
                    .data_collection = {"far", "near"}};
    for (float* threshold : {&config.stack_time, &config.quality_min_quality, &config.min_iod,
                             &config.face_confidence_threshold, &config.pts_occ_num_threshold}) {
        *threshold = input.next<float>();
    }
    for (int count = input.next<std::uint8_t>() % 3; count > 0; --count) {
        const auto colors = input.bytes(6);
        config.liveness_action_combination.push_back(
            {.name = std::string(kActions[input.next<std::uint8_t>() % std::size(kActions)]),
             .collection = {"sensor"},
             .headMove_orientation = input.next<std::int32_t>(),
             .color_seq = {colors.begin(), colors.end()}});
    }

    static constexpr LynraCallback kSilent;
    LYFaceHandle engine = nullptr;
    ly_init(model, &engine);
    ly_config(engine, &kSilent, nullptr, config);
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        ly_process_image(engine, frame);
    }
    ly_release(engine);
}

void showToDocumentEngine(const Bytes& model, const LYFrame& frame, test::FuzzInput& input) {
    constexpr std::string_view kSubTypes[] = {kSubTypeDocImage, kSubTypeFlashImage,
                                              kSubTypeAngleImage};
    const LYDocConfig config{
        .subType = std::string(kSubTypes[input.next<std::uint8_t>() % std::size(kSubTypes)]),
        .captureMode = LYCaptureMode{input.next<std::uint8_t>() % 4},
        .thickness = input.next<std::int32_t>(),
        .corners = input.next<LYQuad>(),
        .flash = input.next<std::int32_t>(),
        .stackTime = input.next<std::int32_t>(),
        .blurMin = input.next<float>()};

    static constexpr LynraDocCallback kSilent;
    LYDocHandle engine = nullptr;
    ly_doc_init(model, &engine);
    ly_doc_config(engine, &kSilent, nullptr, config);
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        ly_doc_process_image(engine, frame);
    }
    ly_doc_release(engine);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setTraceEnabled(false);
    static const Bytes model = writeModelFile(test::tinyNets());
    test::FuzzInput input(data, size);

    LYFrame frame;
    frame.width = input.next<std::uint16_t>() % 400;
    frame.height = input.next<std::uint16_t>() % 400;
    frame.rotation = 45 * input.next<std::int8_t>();
    frame.format = LYFrameFormat{input.next<std::uint8_t>() % 6};
    frame.type = LYFrameType{input.next<std::uint8_t>() % 2};
    Bytes pixels = pixelsOf(frame, input);
    frame.data = pixels.data();
    frame.dataLen = std::ssize(pixels);

    if (input.next<std::uint8_t>() % 2 == 0) {
        showToFaceEngine(model, frame, input);
    } else {
        showToDocumentEngine(model, frame, input);
    }
    return 0;
}
