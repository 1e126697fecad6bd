// The engine services and the blob builders, beside the work that they cannot avoid. Aims: 1.1 for
// a frame, 1.5 for a blob.

#include "core/crypto/crypto_manager.h"
#include "core/settings/mutable_setting.h"
#include "engine/support/trace.h"
#include "engine_service/blob/doc_blob_manager.h"
#include "engine_service/blob/face_blob_manager.h"
#include "engine_service/document/doc_service.h"
#include "engine_service/face/engine_config.h"
#include "engine_service/face/face_service.h"
#include "engine_service/images.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/ui/images.h"
#include "side_by_side.h"
#include "support/scenes.h"
#include "support/wait.h"

namespace kestova::test {
namespace {

constexpr double kQuality = 0.8;
constexpr CardScene kCard{.width = 1080, .height = 1920, .card = {140, 700, 940, 1220}};

struct SilentFaceDelegate : LynraServiceInstanceDelegate {
    void frameDidUpdate(LynraServiceInstance&, const LynraFaceState&) override {}
    void triggerEvent(LynraServiceInstance&, const QVariantMap&) override {}
    void handleFinish(LynraServiceInstance&, bool, const std::vector<LynraFaceFrame>&,
                      const QVariantMap&) override {}
};

void faceFrameAgainstEngineAndHop(benchmark::State& state) {
    setTraceEnabled(false);
    const QString model = modelFileOf();
    const LynraFaceConfig endless(*parseJsonObject(R"({"algorithm": {"stack_time": 1e9}})"));
    const auto delegate = std::make_shared<SilentFaceDelegate>();
    const auto service = LynraServiceInstance::initWithModelPath(model);
    service->setDelegate(delegate);
    service->setConfig(endless);

    static constexpr LynraCallback kSilent;
    LYFaceHandle engine = nullptr;
    ly_init(readModelFile(model), &engine);
    ly_config(engine, &kSilent, nullptr, engineConfigOf(endless));

    const QImage pictures[] = {pictureOf(FaceScene{.noiseSeed = 1}),
                               pictureOf(FaceScene{.noiseSeed = 2})};
    std::size_t frame = 0;
    runInBackground([&] {
        measureSideBySide(
            state, [&] { service->processImage(pictures[++frame % 2]); },
            [&] {
                ly_process_image(engine, frameOver(pictures[frame % 2], {}));
                runOnMain([] {});
            });
    });
    ly_release(engine);
}

void documentFrameAgainstEngine(benchmark::State& state) {
    setTraceEnabled(false);
    const QString model = modelFileOf();
    const LynraDocAlgConfig endless{.captureMode = 2, .algParam = *parseJsonObject(R"({
        "subType": "docimage", "corners": [0, 0, 1, 0, 1, 1, 0, 1], "stackTime": 1e9})")};
    std::shared_ptr<LynraDocService> service;
    LynraDocService::initWithScanDoc(model, [&](auto started) { service = started; });
    if (!waitUntil([&] { return service != nullptr; })) {
        return state.SkipWithError("the engine does not start");
    }
    service->setUploadConfig({}, endless);

    const QImage picture = pictureOf(kCard);
    runInBackground([&] {
        service->processImage(picture);
        static constexpr LynraDocCallback kSilent;
        LYDocHandle engine = nullptr;
        ly_doc_init(readModelFile(model), &engine);
        ly_doc_config(engine, &kSilent, nullptr, endless.engineConfig());
        measureSideBySide(
            state, [&] { service->processImage(picture); },
            [&] { ly_doc_process_image(engine, frameOver(picture, {})); });
        ly_doc_release(engine);
    });
}

LynraUploadConfig uploadConfig(const QRectF& roi = {}) {
    return {.pubKey = KestovaMutableSetting::getInstance().pubkey(),
            .upload_compress_rate = formatFixed(kQuality),
            .desiredWidth = 1080,
            .roi = roi};
}

void encodeAndEncrypt(const QImage& picture) {
    benchmark::DoNotOptimize(
        CCryptoManager::AESEncrypt(encodeJpeg(picture, kQuality), u"0123456789abcdef"_s));
}

void faceBlobAgainstJpegAndAes(benchmark::State& state) {
    const FaceBlobManager manager(uploadConfig());
    const LynraFaceFrame frame{lynra_imageWithLYFrame(paint(FaceScene()))};
    measureSideBySide(
        state,
        [&] { benchmark::DoNotOptimize(manager.generateBlob(frame, {}, kNormalUpload, {})); },
        [&] { encodeAndEncrypt(frame.image); });
}

void documentBlobAgainstJpegAndAes(benchmark::State& state) {
    const DocBlobManager manager(uploadConfig({30, 640, 1020, 640}));
    const LynraDocFrame frame{lynra_imageWithLYFrame(paint(kCard))};
    const QImage widenedRegion = frame.image.copy(0, 480, 1080, 960);
    measureSideBySide(
        state, [&] { benchmark::DoNotOptimize(manager.generateBlobWithInfo({frame})); },
        [&] { encodeAndEncrypt(widenedRegion); });
}

BENCHMARK(faceFrameAgainstEngineAndHop)->UseRealTime();
BENCHMARK(documentFrameAgainstEngine)->UseRealTime();
BENCHMARK(faceBlobAgainstJpegAndAes);
BENCHMARK(documentBlobAgainstJpegAndAes);

} // namespace
} // namespace kestova::test
