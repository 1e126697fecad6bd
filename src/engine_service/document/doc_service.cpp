/*
 * Runs the document engine on a serial queue and turns its callbacks into delegate calls, stored
 * frames and blobs. Configuring, resetting and releasing each start a new turn at once, while the
 * engine learns the turn of a configuration only when the queued block runs. Frames and results
 * count only while the two numbers agree, which silences a frame that was overtaken. Scanning
 * needs `initWithScanDoc`, then `setUploadConfig` with an algorithm configuration, then
 * `processImage`. Blobs need just the upload configuration.
 */
#include "engine_service/document/doc_service.h"

#include "engine_service/images.h"
#include "platform/runtime/threads/main_thread.h"

namespace kestova {
namespace {

/// The width of the document camera's picture; a frame's further columns are row padding.
constexpr int kPictureWidth = 1080;

// One queue serves all services, so the engine work of an old service and of a new one cannot
// overlap.
const SerialQueue& documentQueue() {
    return LynraServiceUtility::sharedInstance().documentSerialQueue;
}

qint64 finishResultOf(LYResultCode result) {
    const qint64 code = qToUnderlying(result);
    return code == 1 || code == 2 ? code : 0;
}

} // namespace

/// Used on the document queue only.
class LynraDocService::Engine {
public:
    /// Null when the model does not load.
    static std::shared_ptr<Engine> start(const QString& modelPath) {
        // Its later release would destroy the card detector under the new engine.
        auto& running = immortal<std::weak_ptr<Engine>>();
        // The weak reference does not keep an engine alive. If the earlier service still exists,
        // it goes on sharing this object, now with a null handle.
        if (const auto earlier = running.lock()) {
            earlier->release();
        }
        tieEngineClockToPlatform();
        auto engine = std::make_shared<Engine>();
        applyEngineTraceSetting();
        if (!ly_doc_init(readModelFile(modelPath), &engine->handle)) {
            engine->release();
            return nullptr;
        }
        running = engine;
        return engine;
    }

    // The handle is cleared before the engine call, so a second release, such as the destructor's
    // after `releaseLynra`, passes null and not a dead handle.
    void release() { ly_doc_release(std::exchange(handle, nullptr)); }

    /// Null after the release, and ignored by the engine then.
    LYDocHandle handle = nullptr;
    /// The turn of the configuration that the engine has, and its corners.
    quint64 turn = 0;
    LYQuad region{};
};

void LynraDocService::initWithScanDoc(
    const QString& modelPath, std::function<void(std::shared_ptr<LynraDocService>)> completion) {
    documentQueue().async([modelPath, completion = std::move(completion)]() mutable {
        std::shared_ptr<LynraDocService> service;
        if (auto engine = Engine::start(modelPath)) {
            service = std::make_shared<LynraDocService>();
            service->engine_ = std::move(engine);
            // This makes the service's turn 1 while the engine's is still 0, so frames are ignored
            // until a configuration brings the two together.
            service->startTurn(State::Initialised);
        }
        postToMain([service = std::move(service), completion = std::move(completion)] {
            completion(service);
        });
    });
}

LynraDocService::~LynraDocService() {
    releaseLynra();
}

void LynraDocService::setDelegate(std::weak_ptr<LynraDocDelegate> delegate) {
    delegate_.set(std::move(delegate));
}

void LynraDocService::setUploadConfig(const LynraUploadConfig& uploadConfig,
                                      const std::optional<LynraDocAlgConfig>& andAlgorithmConfig) {
    // Replaced before the check below, so blobs and monitor pictures work without an engine too.
    // Frames captured earlier are kept and go into blobs under the new key.
    blobManager_.set(std::make_shared<DocBlobManager>(uploadConfig));
    if (!andAlgorithmConfig || !engine_) {
        return;
    }
    // `startTurn` runs here, on the calling thread, and not in the block. When reconfiguring, the
    // service goes from turn 2 to 3 at once and the engine stays at 2 until the block runs, so a
    // frame in progress no longer matches. Holding `self` keeps the service alive until then.
    documentQueue().async([self = shared_from_this(), turn = startTurn(State::Configured),
                           config = andAlgorithmConfig->engineConfig()] {
        self->engine_->turn = turn;
        self->engine_->region = config.corners;
        // The bare pointer comes back as `context` in the three handlers.
        ly_doc_config(self->engine_->handle, &kCallbacks, self.get(), config);
    });
}

void LynraDocService::processImage(const QImage& image, qint64, const QVariantMap& extraInfo) {
    const auto self = shared_from_this(); // The delegate may drop the service.
    // Waiting for the block is what allows it to capture the arguments by reference. The turn is
    // checked inside it, after the work queued earlier has finished.
    documentQueue().sync([&] {
        if (engine_ && advanceTo(State::Scanning)) {
            const QImage pixels = asBgra(image);
            ly_doc_process_image(engine_->handle, frameOver(pixels, extraInfo));
        }
    });
}

void LynraDocService::reset() {
    if (engine_) {
        // The turn changes before the reset is queued; otherwise a frame now inside the engine
        // could still finish as current.
        startTurn(State::Initialised);
        documentQueue().async([engine = engine_] { ly_doc_reset(engine->handle); });
    }
}

void LynraDocService::releaseLynra() {
    if (engine_) {
        startTurn(State::Initialised);
        // The block holds the engine and not the service, because the destructor comes through
        // here as well and `shared_from_this` would throw there. The engine object thus outlives
        // the service until the block has run.
        documentQueue().async([engine = engine_] { engine->release(); });
    }
}

// State and turn change under one guard, so no reader sees the new state with the old turn.
quint64 LynraDocService::startTurn(State state) {
    return capture_.with([&](Capture& capture) {
        capture.state = state;
        return ++capture.turn;
    });
}

// Must run on the document queue, because it reads the engine's turn. Test and change share one
// guard, so a reset cannot slip in between. Finished is not among the accepted states: after
// Configured, Scanning, Finished, further frames and a second finish are refused until the next
// configuration.
bool LynraDocService::advanceTo(State state) {
    return capture_.with([&](Capture& capture) {
        const bool isJudging =
            capture.turn == engine_->turn &&
            (capture.state == State::Configured || capture.state == State::Scanning);
        if (isJudging) {
            capture.state = state;
        }
        return isJudging;
    });
}

void LynraDocService::handleUpdate(void* context, const LYDocState& state, const LYDocAttr& attr) {
    auto& self = *static_cast<LynraDocService*>(context);
    // Only the turn is compared, not the state, so an update that follows the finish within the
    // same turn is still delivered. The guard is released before the delegate runs, so the
    // delegate can call back into the service.
    const bool isCurrent = self.capture_.with(
        [&](const Capture& capture) { return capture.turn == self.engine_->turn; });
    if (const auto delegate = isCurrent ? self.delegate_.get().lock() : nullptr) {
        delegate->onUpdate(LynraDocAttr::from(attr), LynraDocState::from(state));
    }
}

void LynraDocService::handleFinish(void* context, LYResultCode result, const LYDocInfo& document) {
    auto& self = *static_cast<LynraDocService*>(context);
    if (!self.advanceTo(State::Finished)) {
        return;
    }
    // The picture is copied because the frame is stored and outlives the engine's callback.
    const LynraDocFrame frame{copyOfFrame(document.frame, kPictureWidth),
                              LynraDocAttr::from(document.attr), self.engine_->region};
    // Stored before the delegate is told, so a blob made inside `onFinish` already contains this
    // frame.
    self.capture_.with([&](Capture& capture) { capture.docFrames.push_back(frame); });
    if (const auto delegate = self.delegate_.get().lock()) {
        delegate->onFinish(finishResultOf(result), frame);
    }
}

void LynraDocService::handleEvent(void* context, LYEventCode code, const char* text, const char*,
                                  std::int32_t) {
    const auto& self = *static_cast<const LynraDocService*>(context);
    const QVariantMap event = eventDictionary(code, text);
    // The block refers to `event` on this stack, so it must have run before the call returns. No
    // turn is checked: events are passed on after a reset too.
    LynraServiceUtility::mainQueueExecute([&] {
        if (const auto delegate = self.delegate_.get().lock()) {
            delegate->onTriggerEvent(event);
        }
    });
}

void LynraDocService::generateDocBlobWithCompletionBlock(const BlobCompletion& completion) const {
    // The local pointer keeps one manager for all three calls. If `setUploadConfig` replaces it
    // meanwhile, the blob and the key still belong together.
    if (const auto manager = blobManager_.get()) {
        completion(manager->generateBlobWithInfo(docFrames()), manager->getKey(),
                   manager->isUTF8());
    } else {
        completion(std::nullopt, std::nullopt, false);
    }
}

void LynraDocService::generateDocMonitorBlobWithCompletionBlock(
    const BlobCompletion& completion) const {
    if (const auto manager = blobManager_.get()) {
        completion(manager->generateMonitorBlob(), manager->getKey(), manager->isUTF8());
    } else {
        completion(std::nullopt, std::nullopt, false);
    }
}

void LynraDocService::generateDocBlobWithFrame(const QImage& image,
                                               const LynraUploadConfig& uploadConfig, qint64 pageNo,
                                               const QString& docType,
                                               const BlobCompletion& completionBlock) {
    const DocBlobManager manager(uploadConfig);
    // No engine has judged this picture, so the line scores and the face score stay 0.
    const LynraDocAttr attr{.docType = docType,
                            .subType = QString::fromUtf8(QByteArrayView(kSubTypeDocImage)),
                            .page = static_cast<int>(pageNo)};
    // The key has to be handed over here, as it goes away with the temporary manager.
    completionBlock(manager.generateBlobWithInfo({{image, attr}}), manager.getKey(),
                    manager.isUTF8());
}

void LynraDocService::addMonitorImage(const QImage& image) {
    // Before the first upload configuration there is no manager, and the picture is dropped.
    if (const auto manager = blobManager_.get()) {
        manager->addMonitorImage(image);
    }
}

qint64 LynraDocService::monitorCount() const {
    const auto manager = blobManager_.get();
    return manager ? manager->monitorCount() : 0;
}

void LynraDocService::clearMonitor() {
    if (const auto manager = blobManager_.get()) {
        manager->clearMonitor();
    }
}

} // namespace kestova
