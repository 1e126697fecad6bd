#include "engine_service/model_download_service.h"

#include "build_settings.h"
#include "platform/runtime/http_client.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/threads/queues.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace kestova {
namespace {

constexpr QLatin1StringView kShippedModel{"LynraService.bundle/lynra.face.dat"};
constexpr QLatin1StringView kDownloadsFolder{"kestova_kit_cache"};
constexpr QLatin1StringView kCheckedModelsFolder{"kestova_model_cache"};
constexpr char kDownloadError[] = "download error";

struct SharedService {
    const std::shared_ptr<KSVLynraModelDownloadService> service =
        std::make_shared<KSVLynraModelDownloadService>(build::kModelBaseUrl);
};

/// The empty text for a name that would lead out of the folder.
QString cachePath(const QString& folderName, const QString& name) {
    const QString folder = joinPath(documentsFolder(), folderName);
    QDir().mkpath(folder);
    return pathInside(folder, name).value_or(QString());
}

/// Reads the file piece by piece: a model need not fit in memory twice.
std::optional<QString> md5OfFile(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        return std::nullopt;
    }
    return QString::fromLatin1(hash.result().toHex());
}

/// Takes out the callbacks that wait for `key`.
template <class Callback>
std::vector<Callback> takeListener(std::map<QString, std::vector<Callback>>& listeners,
                                   const QString& key) {
    auto node = listeners.extract(key);
    return node ? std::move(node.mapped()) : std::vector<Callback>();
}

} // namespace

QString shippedModelPath() {
    return MainBundle::resourcePath(kShippedModel);
}

KSVLynraModelDownloadService::KSVLynraModelDownloadService(QString baseAddress,
                                                           ModelDownloadLimits limits)
    : baseAddress_(std::move(baseAddress)), limits_(limits) {}

bool KSVLynraModelDownloadService::isModelKey(const QString& key) {
    constexpr qsizetype kKeyLength = 32;
    const auto isDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    };
    return key.size() == kKeyLength && std::ranges::all_of(key, isDigit);
}

KSVLynraModelDownloadService& KSVLynraModelDownloadService::shareInstance() {
    return *immortal<SharedService>().service;
}

void KSVLynraModelDownloadService::downloadFace(SuccessCallback onSuccess, ErrorCallback onError) {
    shareInstance().face(std::move(onSuccess), std::move(onError));
}

void KSVLynraModelDownloadService::downloadDoc(SuccessCallback onSuccess, ErrorCallback onError) {
    shareInstance().doc(std::move(onSuccess), std::move(onError));
}

void KSVLynraModelDownloadService::face(SuccessCallback success, ErrorCallback onError) {
    realDownload(build::kFaceModelMd5, false, std::move(success), std::move(onError));
}

void KSVLynraModelDownloadService::doc(SuccessCallback success, ErrorCallback onError) {
    realDownload(build::kDocModelMd5, false, std::move(success), std::move(onError));
}

void KSVLynraModelDownloadService::realDownload(const QString& key, bool need,
                                                SuccessCallback success, ErrorCallback error) {
    runOnMain([&] {
        if (success) {
            successListener_[key].push_back(std::move(success));
        }
        if (error) {
            errorListener_[key].push_back(std::move(error));
        }
        if (!need) {
            MainBundle::checkResourceAt(shippedModelPath());
            call(true, key, shippedModelPath());
        } else if (!isModelKey(key)) {
            call(false, key, QString::fromLatin1(kDownloadError));
        } else if (const QString path = getModelFilePath(key); QFileInfo(path).isFile()) {
            call(true, key, path);
        } else if (!std::exchange(downloaing_[key], true)) {
            const auto self = shared_from_this();
            download(
                key,
                [self](const QString& key, const QString& path) { self->checkDownload(key, path); },
                [self, key](const QString& message) { self->endDownload(key, false, message); });
        }
    });
}

void KSVLynraModelDownloadService::download(const QString& key, SuccessCallback onSuccess,
                                            ErrorCallback onError) const {
    if (!isModelKey(key)) {
        return postToGlobal([onError = std::move(onError)] {
            if (onError) {
                onError(QString::fromLatin1(kDownloadError));
            }
        });
    }
    const QString path = cachePath(kDownloadsFolder, key);
    sendHttpRequest({.url = joinPath(baseAddress_, key),
                     .timeout = limits_.idleTimeout,
                     .deadline = limits_.downloadTimeout,
                     .maxReplySize = limits_.maxModelSize,
                     .replyFile = path},
                    [key, path, onSuccess = std::move(onSuccess),
                     onError = std::move(onError)](const HttpReply& reply) {
                        // Without a whole reply the status is 0.
                        if (reply.status != HttpReply::kStatusOk) {
                            if (onError) {
                                onError(u"net error:%1"_s.arg(reply.status));
                            }
                        } else if (onSuccess) {
                            onSuccess(key, path);
                        }
                    });
}

QString KSVLynraModelDownloadService::writeToFile(const QByteArray& bytes,
                                                  const QString& withName) {
    const QString path = cachePath(kDownloadsFolder, withName);
    // Whole or not at all, so that a failed write leaves no part of a model behind.
    if (!path.isEmpty()) {
        writeFileAtomically(path, bytes);
    }
    return path;
}

QString KSVLynraModelDownloadService::getModelFilePath(const QString& key) {
    return cachePath(kCheckedModelsFolder, key);
}

void KSVLynraModelDownloadService::checkDownload(const QString& key, const QString& downloaded) {
    const QString checked = getModelFilePath(key);
    if (md5OfFile(downloaded) == key && QDir().rename(downloaded, checked)) {
        endDownload(key, true, checked);
    } else {
        endDownload(key, false, QString::fromLatin1(kDownloadError));
    }
}

void KSVLynraModelDownloadService::endDownload(const QString& key, bool flag,
                                               const QString& value) {
    postToMain([self = shared_from_this(), key, flag, value] {
        self->downloaing_[key] = false;
        self->call(flag, key, value);
    });
}

void KSVLynraModelDownloadService::call(bool flag, const QString& md5, const QString& value) {
    // Taken out first, so that a request from a callback waits for a later answer.
    const auto successes = takeListener(successListener_, md5);
    const auto errors = takeListener(errorListener_, md5);
    if (flag) {
        for (const SuccessCallback& success : successes) {
            success(md5, value);
        }
    } else {
        for (const ErrorCallback& error : errors) {
            error(value);
        }
    }
}

} // namespace kestova
