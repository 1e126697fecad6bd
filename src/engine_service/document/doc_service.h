#pragma once

#include "engine/lynra.h"
#include "engine_service/blob/doc_blob_manager.h"
#include "engine_service/document/doc_alg_config.h"
#include "engine_service/document/doc_records.h"
#include "engine_service/service_utility.h"
#include "platform/runtime/lifetime.h"

#include <memory>
#include <vector>

namespace kestova {

class LynraDocDelegate {
public:
    virtual ~LynraDocDelegate() = default;

    // These two run on the thread that calls `processImage`, inside that call, and may wait for the
    // main thread.

    virtual void onUpdate(const LynraDocAttr& attr, const LynraDocState& state) = 0;
    /// Once per configuration. The result is the engine's code 1 or 2, and 0 for any other.
    virtual void onFinish(qint64 result, const LynraDocFrame& frame) = 0;

    /// On the main thread. `event` holds LynraServiceEvent and kEventTextKey.
    virtual void onTriggerEvent(const QVariantMap& /*event*/) {}
};

/// The document engine, and the blobs of what it captures. Made plainly, it has no engine and only
/// collects monitor pictures. Held by `std::shared_ptr`, and safe on any thread.
///
/// Only `processImage` waits for the engine. Configuring, resetting and releasing are queued behind
/// a frame that is inside it, and that frame then reports nothing more.
class LynraDocService : public std::enable_shared_from_this<LynraDocService> {
public:
    enum class State { NoEngine = 0, Initialised = 1, Configured = 2, Scanning = 3, Finished = 4 };

    /// Loads the model, ending the engine of any earlier service. The completion runs later on the
    /// main thread, with null when the engine does not start.
    ///
    /// It answers later, not with its result: loading the nets takes long, and on the document
    /// queue it may wait behind a frame whose delegate waits for the main thread, which is the one
    /// that starts the engine. The earlier engine ends because all share one card detector, which
    /// the release of any of them destroys: only one may live at a time.
    static void initWithScanDoc(const QString& modelPath,
                                std::function<void(std::shared_ptr<LynraDocService>)> completion);

    LynraDocService() = default;
    /// Releases the engine too. The service is its only owner, so an engine left behind would hold
    /// its nets and the card detector until the process ends.
    ~LynraDocService();

    void setDelegate(std::weak_ptr<LynraDocDelegate> delegate);

    /// Makes a new blob key and drops the monitor pictures. With an algorithm configuration, frames
    /// are judged from now until the next finish.
    void setUploadConfig(const LynraUploadConfig& uploadConfig,
                         const std::optional<LynraDocAlgConfig>& andAlgorithmConfig);

    /// Runs the engine on the calling thread, once the queued configuring, resetting or releasing
    /// is done, and returns after the frame's delegate calls; so it is never called on the main
    /// thread. Frames must be upright: the orientation is not read.
    void processImage(const QImage& image, qint64 byOrientation = 0,
                      const QVariantMap& extraInfo = {});

    /// Frames are ignored until the next configuration. The captured ones are kept.
    void reset();
    /// Ends the engine for good.
    void releaseLynra();

    State state() const { return capture_.get().state; }
    /// Every frame captured since the service was made, rejected ones included.
    std::vector<LynraDocFrame> docFrames() const { return capture_.get().docFrames; }

    // These three call back before they return.

    void generateDocBlobWithCompletionBlock(const BlobCompletion& completion) const;
    void generateDocMonitorBlobWithCompletionBlock(const BlobCompletion& completion) const;
    /// The blob of one photograph.
    static void generateDocBlobWithFrame(const QImage& image, const LynraUploadConfig& uploadConfig,
                                         qint64 pageNo, const QString& docType,
                                         const BlobCompletion& completionBlock);

    void addMonitorImage(const QImage& image);
    qint64 monitorCount() const;
    void clearMonitor();

private:
    class Engine;

    struct Capture {
        State state = State::NoEngine;
        /// Counts configurations and resets.
        quint64 turn = 0;
        std::vector<LynraDocFrame> docFrames;
    };

    quint64 startTurn(State state);
    /// Moves on to `state` if the engine is judging frames for the latest configuration.
    bool advanceTo(State state);

    static void handleFinish(void* context, LYResultCode result, const LYDocInfo& document);
    static void handleUpdate(void* context, const LYDocState& state, const LYDocAttr& attr);
    static void handleEvent(void* context, LYEventCode code, const char* text, const char*,
                            std::int32_t);
    static constexpr LynraDocCallback kCallbacks{handleFinish, handleUpdate, handleEvent};

    /// Set before the service is handed out; its contents belong to the document queue.
    std::shared_ptr<Engine> engine_;
    Guarded<Capture> capture_;
    Guarded<std::weak_ptr<LynraDocDelegate>> delegate_;
    Guarded<std::shared_ptr<DocBlobManager>> blobManager_;
};

} // namespace kestova
