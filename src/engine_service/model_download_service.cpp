#include "engine_service/model_download_service.h"

#include "build_settings.h"
#include "core/util/utils.h"
#include "platform/runtime/http_client.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"

#include <QDir>
#include <QFile>

namespace kestova {
namespace {

constexpr QLatin1StringView kShippedModel{"LynraService.bundle/lynra.face.dat"};
constexpr QLatin1StringView kDownloadsFolder{"kestova_kit_cache"};
constexpr QLatin1StringView kCheckedModelsFolder{"kestova_model_cache"};

struct SharedService {
    const std::shared_ptr<KSVLynraModelDownloadService> service =
        std::make_shared<KSVLynraModelDownloadService>(build::kModelBaseUrl);
};

QString cachePath(const QString& folderName, const QString& key) {
    const QString folder = joinPath(documentsFolder(), folderName);
    QDir().mkpath(folder);
    return joinPath(folder, key);
}

/// Keeps what was received, and moves it among the checked models if it is the file of `key`.
/// Gives the message for the error callbacks otherwise.
std::optional<QString> storeDownload(const QString& key, const HttpReply& reply) {
    if (reply.status != HttpReply::kStatusOk) {
        return u"net error:%1"_s.arg(reply.status);
    }
    const QString received = cachePath(kDownloadsFolder, key);
    const bool isStored =
        writeFileAtomically(received, reply.body) && NVXUtils::MD5WithData(reply.body) == key &&
        QDir().rename(received, KSVLynraModelDownloadService::getModelFilePath(key));
    return isStored ? std::nullopt : std::optional(u"download error"_s);
}

} // namespace

QString shippedModelPath() {
    return MainBundle::resourcePath(kShippedModel);
}

KSVLynraModelDownloadService::KSVLynraModelDownloadService(QString baseAddress)
    : baseAddress_(std::move(baseAddress)) {}

KSVLynraModelDownloadService& KSVLynraModelDownloadService::shareInstance() {
    return *immortal<SharedService>().service;
}

void KSVLynraModelDownloadService::downloadFace(SuccessCallback onSuccess, ErrorCallback onError) {
    shareInstance().realDownload(build::kFaceModelMd5, false, std::move(onSuccess),
                                 std::move(onError));
}

void KSVLynraModelDownloadService::downloadDoc(SuccessCallback onSuccess, ErrorCallback onError) {
    shareInstance().realDownload(build::kDocModelMd5, false, std::move(onSuccess),
                                 std::move(onError));
}

void KSVLynraModelDownloadService::realDownload(const QString& key, bool need,
                                                SuccessCallback success, ErrorCallback error) {
    runOnMain([&] {
        const QString path = need ? getModelFilePath(key) : shippedModelPath();
        if (!need || QFileInfo(path).isFile()) {
            if (success) {
                success(key, path);
            }
            return;
        }
        const auto [waiting, isFirst] = downloaing_.try_emplace(key);
        waiting->second.push_back({std::move(success), std::move(error)});
        if (isFirst) {
            download(key);
        }
    });
}

QString KSVLynraModelDownloadService::getModelFilePath(const QString& key) {
    return cachePath(kCheckedModelsFolder, key);
}

void KSVLynraModelDownloadService::download(const QString& key) {
    sendHttpRequest({.url = joinPath(baseAddress_, key)},
                    [self = shared_from_this(), key](const HttpReply& reply) {
                        const auto error = storeDownload(key, reply);
                        postToMain([self, key, error] { self->call(key, error); });
                    });
}

void KSVLynraModelDownloadService::call(const QString& key, const std::optional<QString>& error) {
    // Taken out first, so that a request from a callback starts afresh.
    const auto waiting = downloaing_.extract(key);
    for (const Listener& listener : waiting.mapped()) {
        if (error && listener.error) {
            listener.error(*error);
        } else if (!error && listener.success) {
            listener.success(key, getModelFilePath(key));
        }
    }
}

} // namespace kestova
