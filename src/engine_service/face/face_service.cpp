#include "engine_service/face/face_service.h"

#include "engine_service/face/engine_config.h"
#include "engine_service/images.h"
#include "engine_service/model_download_service.h"
#include "kestova/class_registry.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace kestova {
namespace {

enum class CaptureState { Idle = 0, Processing = 1, StartFailed = 2, Finished = 3 };

constinit std::atomic<CaptureState> lynra_state = CaptureState::Idle;

/// The sensor log wants m/s², and the motion record is in g.
constexpr float kGravity = 9.8F;

const SerialQueue& operationQueue() {
    return LynraServiceUtility::sharedInstance().operationSerialQueue;
}

bool acceptFrame() {
    CaptureState state = CaptureState::Idle;
    return lynra_state.compare_exchange_strong(state, CaptureState::Processing) ||
           state == CaptureState::Processing;
}

/// The face engine takes no row stride.
QImage withPackedRows(const QImage& image) {
    const bool isPacked = image.bytesPerLine() == qsizetype{image.width()} * kBytesPerPixel;
    return isPacked ? image : image.copy();
}

QVariantMap extInfoOf(const LYFinishInfo& info, bool success) {
    QVariantMap extInfo;
    for (const auto& [key, value] : info) {
        extInfo.insert(QString::fromStdString(key), QString::fromStdString(value));
        if (key == kFinishPrismKey) {
            extInfo.insert(kPrismPassKey, success ? u"1"_s : u"0"_s);
        }
    }
    return extInfo;
}

} // namespace

void engine_service::registerClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        ClassRegistry::add(kFaceServiceClassName,
                           ModuleCarrierClass{LynraServiceInstance::getModules});
    });
}

std::vector<KSVModule> LynraServiceInstance::getModules() {
    return {
        {.index = 4, .version = 1, .name = u"faceMarlow"_s},
        {.index = 12, .version = 2, .name = u"faceMultiAction"_s},
        {.index = 14, .version = 1, .name = u"docFancyScan"_s},
        {.index = 22, .version = 2, .name = u"faceGlimra"_s},
        {.index = 1, .version = 1, .name = u"faceQuinceQuill"_s},
        {.index = 26, .version = 2, .name = u"tundraAlgo"_s},
        {.index = 16, .version = 1, .name = u"fancyFrameScan"_s},
        {.index = 8, .version = 1, .name = u"docSimpleScan"_s},
    };
}

std::shared_ptr<LynraServiceInstance> LynraServiceInstance::initWithModelPath(
    const std::optional<QString>& modelPath) {
    tieEngineClockToPlatform();
    std::shared_ptr<LynraServiceInstance> service(new LynraServiceInstance);
    applyEngineTraceSetting();
    if (!ly_init(readModelFile(modelPath.value_or(shippedModelPath())), &service->engine_)) {
        lynra_state = CaptureState::StartFailed;
        return nullptr;
    }
    service->motionService_.startUpdateWithInterval(0);
    return service;
}

LynraServiceInstance::~LynraServiceInstance() {
    // Every call into the engine holds this instance, so none is running or queued.
    lynra_state = CaptureState::Idle;
    ly_release(engine_);
}

void LynraServiceInstance::setDelegate(std::weak_ptr<LynraServiceInstanceDelegate> delegate) {
    delegate_.set(std::move(delegate));
}

void LynraServiceInstance::setConfig(const LynraFaceConfig& config) {
    operationQueue().async([self = shared_from_this(), config] {
        self->uploadConfig_.set(config.uploadConfig);
        self->algorithmConfig_.set(config.algConfig);
        ly_config(self->engine_, &kCallbacks, self.get(), engineConfigOf(config));
    });
}

void LynraServiceInstance::reset() {
    operationQueue().async([self = shared_from_this()] {
        lynra_state = CaptureState::Idle;
        ly_reset(self->engine_);
    });
}

void LynraServiceInstance::processImage(const QImage& image, qint64, const QVariantMap& extraInfo) {
    const auto self = shared_from_this(); // The delegate may drop the service.
    operationQueue().sync([&] {
        if (!acceptFrame()) {
            return;
        }
        const QImage pixels = withPackedRows(asBgra(image));
        LYFrame frame = frameOver(pixels, extraInfo);
        frame.name = motionText();
        ly_process_image(engine_, frame);
    });
}

std::string LynraServiceInstance::motionText() const {
    const kestova_motion_data_t motion = motionService_.getMotionData();
    QStringList values;
    for (const auto& [x, y, z] : {motion.acceleration, motion.gravity}) {
        values << formatFixed(x * kGravity) << formatFixed(y * kGravity)
               << formatFixed(z * kGravity);
    }
    return values.join(u',').toStdString();
}

void LynraServiceInstance::tellDelegate(
    const std::function<void(LynraServiceInstanceDelegate&)>& call) {
    LynraServiceUtility::mainQueueExecute([&] {
        if (const auto delegate = delegate_.get().lock()) {
            call(*delegate);
        }
    });
}

void LynraServiceInstance::handleFinished(void* context, LYResultCode result,
                                          const std::vector<LYFaceInfo>& infos,
                                          const LYFinishInfo& info) {
    auto& self = *static_cast<LynraServiceInstance*>(context);
    lynra_state = CaptureState::Finished;

    std::vector<LynraFaceFrame> frames;
    std::ranges::transform(infos, std::back_inserter(frames), LynraFaceFrame::from);
    const bool success = result != LYResultCode::SpoofSuspected;
    const QVariantMap extInfo = extInfoOf(info, success);
    self.tellDelegate(
        [&](auto& delegate) { delegate.handleFinish(self, success, frames, extInfo); });
}

void LynraServiceInstance::handleFaceStateUpdated(void* context, const LYFaceState& state,
                                                  const LYFaceAttr&) {
    auto& self = *static_cast<LynraServiceInstance*>(context);
    const LynraFaceState faceState = LynraFaceState::from(state);
    self.tellDelegate([&](auto& delegate) { delegate.frameDidUpdate(self, faceState); });
}

void LynraServiceInstance::handleEventTriggered(void* context, LYEventCode code, const char* text,
                                                const char*, std::int32_t) {
    auto& self = *static_cast<LynraServiceInstance*>(context);
    const QVariantMap event = eventDictionary(code, text);
    self.tellDelegate([&](auto& delegate) { delegate.triggerEvent(self, event); });
}

} // namespace kestova
