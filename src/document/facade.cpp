#include "document/facade.h"

#include "authengine/keys.h"
#include "document/class_names.h"
#include "document/pipe_keys.h"
#include "document/tasks/base_task.h"
#include "kestova/navigation_controller.h"
#include "platform/runtime/threads/main_thread.h"

namespace kestova {
namespace {

using namespace document;

/// The tasks that differ from one capture mode to another.
struct ModeTasks {
    DocCaptureMode mode;
    QLatin1StringView presentView;
    QLatin1StringView capture;
};

constexpr ModeTasks kTasksByMode[] = {
    {DocCaptureMode::Photograph, kPresentCaptureViewTask, kPhotographTask},
    {DocCaptureMode::ScanWithConfirm, kPresentSampleScanViewTask, kScanWithVerifyDetectTask},
    {DocCaptureMode::FancyScan, kPresentFancyScanViewTask, kFancyDetectTask},
    {DocCaptureMode::FancyFrameScan, kPresentFancyFrameScanViewTask, kFancyDetectTask},
};

QStringList taskNamesFor(std::optional<qint64> captureMode) {
    for (const auto& [mode, presentView, capture] : kTasksByMode) {
        if (captureMode == qToUnderlying(mode)) {
            QStringList names{kPreCheckTask};
            if (mode != DocCaptureMode::Photograph) {
                names << kModelFileCheckTask;
            }
            return names << kPresentTask << presentView << capture << kUploadTask;
        }
    }
    return {};
}

/// None at all when one of them is not registered.
TaskList makeTasks(const QStringList& names) {
    TaskList tasks;
    for (const QString& name : names) {
        const auto task = DocTaskClasses::create(name);
        if (!task) {
            return {};
        }
        task->setTaskName(name);
        task->setRestartIndex(names.indexOf(kPresentTask) + 1);
        tasks.push_back(task);
    }
    return tasks;
}

QVariantMap objectIn(const QVariant& json) {
    return parseJsonObject(textValue(json).value_or(QString()).toUtf8()).value_or(QVariantMap());
}

std::optional<QColor> barColorOf(const std::weak_ptr<ViewController>& host) {
    std::optional<QColor> color;
    runOnMain([&] {
        const auto controller = host.lock();
        if (const auto navigation = controller ? controller->navigationController() : nullptr) {
            color = navigation->barAppearance().background.color();
        }
    });
    return color;
}

} // namespace

OstraKDocFacade::OstraKDocFacade(const NVXRequest& request)
    : parentViewController_(request.vc),
      qidId_(textValue(request.extInfo.value_or(QVariantMap()).value(kDocQidIdKey))),
      parentVCBarTintColor_(barColorOf(request.vc)) {
    const QVariantMap content = objectIn(objectIn(request.protocol).value(u"content"_s));
    protocolModel_ =
        std::make_shared<OstraKDocProtocolModel>(OstraKDocProtocolModel::modelFromDict(content));
    iosCfgStr_ = textValue(content.value(u"ioscfg"_s)).value_or(QString());
    tasks_ = makeTasks(taskNamesFor(protocolModel_->ioscfg.captureMode));
}

QString OstraKDocFacade::getVersion() {
    return u"3.8.0"_s;
}

std::vector<KSVModule> OstraKDocFacade::getModules() {
    const std::pair<QLatin1StringView, KSVModule> optionalModules[] = {
        {kScanWithVerifyDetectTask, {.index = 9, .version = 2, .name = u"轻奢UI"_s}},
        {kFancyScanView, {.index = 15, .version = 1, .name = u"豪华UI"_s}},
        {kFancyFrameScanView, {.index = 17, .version = 1, .name = u"豪华防伪UI"_s}},
    };
    std::vector<KSVModule> modules{{.index = 3, .version = 1, .name = u"手拍UI"_s}};
    for (const auto& [className, module] : optionalModules) {
        if (ClassRegistry::contains(className)) {
            modules.push_back(module);
        }
    }
    return modules;
}

PipeInfo OstraKDocFacade::getGlobalConfig() {
    const KSVPortocolIoscfg& config = protocolModel_->ioscfg;
    const auto logic = std::make_shared<OstraKDocLocalLogicDataModel>();
    logic->captureMode = config.captureMode;
    if (!config.modules.empty()) {
        logic->currentModule = config.modules.front();
    }
    const auto monitor = startMonitor(logic->currentModule.coll);
    monitor_.set(monitor);

    auto pipe = std::make_shared<SharedDictionary>();
    pipe->set(kParentViewControllerKey, parentViewController_);
    pipe->set(kDocProtocolModelKey, protocolModel_);
    pipe->set(kDocQidIdKey, qidId_);
    pipe->set(kDocHostBarColorKey, parentVCBarTintColor_);
    pipe->set(kDocLogicModelKey, logic);
    pipe->set(kCurrentRetryCntKey, QString::number(OstraKDocBaseTask::kFirstAttempt));
    pipe->set(kDocMonitorKey, monitor);
    return pipe;
}

std::shared_ptr<OstraKDocMonitor> OstraKDocFacade::startMonitor(const KSVCfgColl& firstPage) const {
    const KSVPortocolIoscfg& config = protocolModel_->ioscfg;
    auto monitor = std::make_shared<OstraKDocMonitor>(QVariantMap{
        {u"ruxtoken"_s, protocolModel_->token.value_or(QString())},
        {u"sceneId"_s, config.sceneCode.value_or(QString())},
        {u"productId"_s, u"kestova_kdoc"_s},
        {u"sdkVersion"_s, getVersion()},
        {u"docType"_s, firstPage.docType.value_or(QString())},
        {u"qidId"_s, qidId_.value_or(QString())},
    });
    const qint64 pageCount = std::ssize(config.modules);
    monitor->addLog({{u"module"_s, kDocModuleName}}, u"ktech_enter"_s);
    // The brand is a fixed value of the record, whatever the device.
    monitor->addLog({{u"params"_s, iosCfgStr_}, {u"deviceBrand"_s, u"iphone"_s}}, u"startKdoc"_s);
    monitor->addLog({{u"captureResult"_s, config.captureMode.value_or(-1)},
                     {u"maxPage"_s, pageCount > 0 ? pageCount : -1}},
                    u"captureMode"_s);
    return monitor;
}

void OstraKDocFacade::finalizeResponse(NVXResponse& response) {
    const auto monitor = monitor_.get();
    if (!monitor) {
        return;
    }
    monitor->addLog({{u"module"_s, kDocModuleName}}, u"ktech_exit"_s);
    if (response.resultType != NVXResultType::Upload) {
        monitor->addLog({{u"kdocResult"_s, qToUnderlying(response.resultType)}}, u"endKdoc"_s);
    }
}

} // namespace kestova
