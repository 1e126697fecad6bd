#include "face/face_factor.h"

#include "authengine/keys.h"
#include "core/util/utils.h"
#include "engine_service/face/face_service.h"
#include "face/monitor_records.h"
#include "face/pipe_keys.h"
#include "face/tasks/check_tasks.h"
#include "face/tasks/multi_action_detect_task.h"
#include "face/tasks/multiaction/challenge_actions.h"
#include "face/tasks/multiaction/glimra_action.h"
#include "face/tasks/present_tasks.h"
#include "face/tasks/quince_detect_task.h"
#include "face/tasks/upload_task.h"
#include "platform/devices/display.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"

#include <algorithm>
#include <mutex>

namespace kestova {
namespace {

constexpr QLatin1StringView kMarlowPresentTask{"NVXLynraMarlowPresentTask"};
constexpr QLatin1StringView kMarlowDetectTask{"NVXLynraMarlowDetectTask"};
constexpr QLatin1StringView kMarlowUploadTask{"NVXLynraMarlowUploadTask"};

/// The present, detect and upload task; null where there is no such class.
TaskList tasksOfVariant(FaceUi ui) {
    switch (ui) {
    case FaceUi::Quince:
        return {std::make_shared<NVXLynraQuincePresentTask>(),
                std::make_shared<NVXLynraQuinceDetectTask>(),
                std::make_shared<NVXLynraQuinceUploadTask>()};
    case FaceUi::Marlow:
        return {FaceTaskClasses::create(kMarlowPresentTask),
                FaceTaskClasses::create(kMarlowDetectTask),
                FaceTaskClasses::create(kMarlowUploadTask)};
    case FaceUi::MultiAction:
        return {FaceTaskClasses::create(NVXLynraFullMultiActionPresentTask::kClassName),
                FaceTaskClasses::create(NVXLynraFullMultiActionDetectTask::kClassName),
                std::make_shared<NVXLynraQuinceUploadTask>()};
    }
    return {};
}

std::optional<TaskList> tasksFor(FaceUi ui) {
    TaskList tasks = tasksOfVariant(ui);
    if (tasks.empty() || std::ranges::count(tasks, std::shared_ptr<IBioAuthTask>()) > 0) {
        return std::nullopt;
    }
    tasks.insert(tasks.begin(), {std::make_shared<NVXLynraCheckTask>(),
                                 std::make_shared<NVXLynraModelFileCheckTask>()});
    return tasks;
}

template <class Task>
void registerTask() {
    FaceTaskClasses::add<Task>(Task::kClassName);
}

template <class Action>
void registerAction() {
    MultiActionClasses::add<Action>(multiActionClassName(Action::kName));
}

} // namespace

void face::registerClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine_service::registerClasses();
        BioAuthFactorClass::add<NVXLynraFacade>(kFaceFactorClassName);
        registerTask<NVXLynraFullMultiActionPresentTask>();
        registerTask<NVXLynraFullMultiActionDetectTask>();
        registerAction<GlimraAction>();
        registerAction<HeadMoveAction>();
        registerAction<MouthOpenAction>();
        registerAction<ScaleAction>();
    });
}

NVXLynraFacade::NVXLynraFacade(NVXRequest request)
    : request_(std::move(request)),
      biocfgManager_(request_.protocol),
      tasks_(tasksFor(FaceUi{biocfgManager_.ruxConfig()->ui})) {}

QString NVXLynraFacade::getVersion() {
    return u"2.8.0"_s;
}

std::vector<KSVModule> NVXLynraFacade::getModules() {
    std::vector<KSVModule> modules{
        {.index = 2, .version = 1, .name = u"榅桲UI"_s},
        {.index = 13, .version = 2, .name = u"多动作UI"_s},
        {.index = 23, .version = 2, .name = u"炫彩UI"_s},
        {.index = 27, .version = 2, .name = u"tundra ui"_s},
    };
    if (ClassRegistry::contains(kMarlowDetectTask)) {
        modules.push_back({.index = 5, .version = 1, .name = u"马洛UI"_s});
    }
    return modules;
}

PipeInfo NVXLynraFacade::getGlobalConfig() {
    const auto& config = biocfgManager_.ruxConfig();
    const auto monitor =
        std::make_shared<KestovaLogMonitor>(monitorBizInfo().value_or(QVariantMap()));
    brightness_ = screenBrightness();

    pipeInfo_ = std::make_shared<SharedDictionary>();
    if (!request_.vc.expired()) {
        pipeInfo_->set(kParentViewControllerKey, request_.vc);
    }
    pipeInfo_->set(face_pipe::kRemoteConfig, config);
    pipeInfo_->set(kGlobalTimeoutKey, config->coll.time);
    pipeInfo_->set(face_pipe::kPubkey, biocfgManager_.wxBioSecPublicKey());
    pipeInfo_->set(face_pipe::kRuxToken, biocfgManager_.ruxToken());
    pipeInfo_->set(kCurrentRetryCntKey, QString::number(currentRetryCnt_));
    pipeInfo_->set(face_pipe::kMonitor, monitor);
    pipeInfo_->set(face_pipe::kBrightness, *brightness_);
    pipeInfo_->set(face_pipe::kBizInfo, request_.extInfo);

    writeFaceRecord(*monitor, face_record::kEntrySdk, 0);
    startTime_ = Clock::now();
    return pipeInfo_;
}

std::optional<QVariantMap> NVXLynraFacade::monitorBizInfo() const {
    if (!request_.extInfo) {
        return std::nullopt;
    }
    const NVXLynraRemoteConfig& config = *biocfgManager_.ruxConfig();
    const QByteArray token = biocfgManager_.ruxToken().value_or(QString()).toUtf8();

    QVariantMap bizInfo = *request_.extInfo;
    bizInfo.remove(u"ruxcfg"_s);
    bizInfo.remove(u"USER_ID"_s);
    bizInfo.insert({{u"ruxtoken"_s, NVXUtils::MD5WithData(token)},
                    {u"uiVersion"_s, config.ui},
                    {u"bioType"_s, u"facedetect"_s},
                    {u"sceneId"_s, config.sceneEnv.sceneCode}});
    return bizInfo;
}

void NVXLynraFacade::onEngineWillRestart(const PipeInfo& pipeInfo) {
    pipeInfo->set(kCurrentRetryCntKey, QString::number(++currentRetryCnt_));
}

void NVXLynraFacade::finalizeResponse(NVXResponse& response) {
    response.token = biocfgManager_.ruxToken();
    if (brightness_) {
        runOnMain([this] { setScreenBrightness(*brightness_); });
    }
    if (response.resultType != NVXResultType::Upload) {
        writeExitRecords(response.resultType);
    }
}

void NVXLynraFacade::writeExitRecords(NVXResultType result) const {
    const auto monitor =
        pipeInfo_->value(face_pipe::kMonitor).value<std::shared_ptr<KestovaLogMonitor>>();
    if (!monitor) {
        return;
    }
    const qint64 retries = integerValue(pipeInfo_->value(kCurrentRetryCntKey));
    writeFaceRecord(*monitor, face_record::kCallbackVerifySystem, retries,
                    QVariantMap{{u"returnCode"_s, QString::number(static_cast<int>(result))}});
    writeFaceRecord(*monitor, face_record::kModuleExit, {},
                    QVariantMap{{face_record::kModuleKey, face_record::kFaceModule}});
    writeFaceRecord(*monitor, face_record::kExitSdk, retries,
                    QVariantMap{{face_record::kTimeCostKey, timeCostSince(startTime_)}});
}

} // namespace kestova
