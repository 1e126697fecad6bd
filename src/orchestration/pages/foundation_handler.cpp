#include "kestova/foundation_handler.h"

#include "core/settings/mutable_setting.h"
#include "engine_service/blob/h5_blob_manager.h"
#include "orchestration/pages/page_call.h"
#include "orchestration/pages/page_camera.h"
#include "orchestration/pages/page_requests.h"
#include "platform/devices/cameras.h"
#include "platform/devices/display.h"
#include "platform/runtime/codecs/base64.h"
#include "platform/runtime/threads/main_thread.h"
#include "web/utils.h"

namespace kestova {
namespace {

QVariantMap successOf(bool success) {
    return {{u"success"_s, success}};
}

/// The reply is applied to no run.
void sendIdProof2RPCWithRequest(const QVariantMap& data,
                                const KSVTesselFoundation::NextCompletion& completionCallback) {
    QVariantMap config = NVXGatewayFacade::configFor<KSVNextResponse>(kNextOperation);
    config.insert(kGatewayURLKey, textMember(data, "GATEWAY_URL"_L1));
    config.insert(kGatewayHeadConfigKey,
                  QVariantMap{{kHeadAppIdKey, textMember(data, "APP_ID"_L1)},
                              {kHeadWorkspaceIdKey, textMember(data, "WORKSPACE_ID"_L1)}});
    const auto request = parseJsonObject(textMember(data, "factorNextRequest"_L1).toUtf8());
    NVXGatewayFacade().request(
        KSVNextRequest::fromDict(request.value_or(QVariantMap())), config,
        [completionCallback](bool success, const auto& answer, const KSVException&) {
            const auto reply = std::dynamic_pointer_cast<KSVNextResponse>(answer);
            completionCallback(success && reply, reply);
        });
}

void sendRPCWithOutGateWay(const QVariant& params, const QString& url,
                           const JsApiCallback& callback) {
    page_requests::postJson(params, url, [callback](const std::optional<QByteArray>& body) {
        if (body) {
            callback(parseJson(*body).value_or(QVariant()));
        } else {
            qCDebug(webLog, "network error");
        }
    });
}

QVariantMap changeBrightness(const QVariant& brightness) {
    const double original = screenBrightness();
    if (isNumber(brightness)) {
        setScreenBrightness(doubleValue(brightness));
    }
    return {{u"originalBrightness"_s, original}};
}

void switchCamera(const std::shared_ptr<PageCamera>& camera, bool opens,
                  const std::weak_ptr<ViewController>& page, const JsApiCallback& callback) {
    requestCameraAccess([=](bool granted) {
        postToMain([=] {
            if (granted && !opens) {
                camera->closeCamera();
            }
            callback(successOf(granted && (!opens || camera->openCamera(page.lock()))));
        });
    });
}

void getBlobWithImg(const QImage& image, const QVariantMap& data, const JsApiCallback& callback) {
    const auto reply = [&](const std::optional<QByteArray>& blob,
                           const std::optional<QByteArray>& key, bool isUTF8) {
        callback(
            QVariantMap{{u"content"_s, QString::fromUtf8(blob.value_or(QByteArray()))},
                        {u"key"_s, QString::fromLatin1(encodeBase64(key.value_or(QByteArray())))},
                        {u"isUTF8"_s, isUTF8}});
    };
    if (image.isNull()) {
        return reply(std::nullopt, std::nullopt, false);
    }
    const QVariant width = data.value("desiredWidth"_L1);
    LynraH5BlobManager::generateDocMonitorBlob(
        {image}, integerValue(data.value("env"_L1)), doubleValue(data.value("ratio"_L1)),
        width.isNull() ? std::nullopt : std::optional(integerValue(width)), reply);
}

QVariantMap getBehaveLogWithLogString(const QString& log, qint64 andEnv) {
    return LynraH5BlobManager::getH5BehaveLog(log, andEnv);
}

} // namespace

KSVFoundationHandler::KSVFoundationHandler() : camera_(std::make_shared<PageCamera>()) {}

KSVFoundationHandler& KSVFoundationHandler::sharedInstance() {
    struct Instance : KSVFoundationHandler {};
    return immortal<Instance>();
}

void KSVFoundationHandler::handler(const QVariantMap& data, const QVariantMap& context,
                                   const JsApiCallback& callback) {
    const QString action = actionOf(data);
    qCDebug(webLog, "kestova H5 action:%s", qUtf8Printable(action));

    if (action == "logging"_L1) {
        logForPage(data);
    } else if (action == "sendRpc"_L1) {
        sendIdProof2RPCWithRequest(data, nextReplyTo(callback));
    } else if (action == "sendNormalRpc"_L1) {
        sendRPCWithOutGateWay(data.value("params"_L1), textMember(data, "url"_L1), callback);
    } else if (action == "showAlert"_L1) {
        showAlertForPage(data, context, callback);
    } else if (action == "showLoadingDialog"_L1 || action == "hideLoadingDialog"_L1) {
        KSVTesselFoundation::toastWithStatus(action == "showLoadingDialog"_L1);
    } else if (action == "setScreenBrightness"_L1) {
        callback(changeBrightness(data.value("brightness"_L1)));
    } else if (action == "openCamera"_L1 || action == "closeCamera"_L1) {
        switchCamera(camera_, action == "openCamera"_L1, callingPage(context), callback);
    } else if (action == "init"_L1 || action == "release"_L1) {
        callback(successOf(true));
    } else if (action == "getCameraFrame"_L1) {
        callback(QVariantMap{{u"frame"_s, PageCamera::encodeToBase64String(camera_->takeFrame())}});
    } else if (action == "encryptLog"_L1) {
        callback(getBehaveLogWithLogString(textMember(data, "log"_L1),
                                           integerValue(data.value("env"_L1))));
    } else if (action == "getImgBlob"_L1) {
        getBlobWithImg(camera_->callBackImage(), data, callback);
    }
}

} // namespace kestova
