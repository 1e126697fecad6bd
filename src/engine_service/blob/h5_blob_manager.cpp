/*
 * Encrypts pictures and behaviour logs for web pages, with the public key chosen by an environment
 * number. The picture path builds a temporary manager, whose blob and key go to the callback
 * together. The log path needs no manager and returns its result as a map.
 */
#include "engine_service/blob/h5_blob_manager.h"

#include "core/crypto/crypto_manager.h"
#include "core/settings/mutable_setting.h"
#include "platform/runtime/values.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kPictureSubType{"Pano"};
constexpr QLatin1StringView kLogKey{"behavLog"};
constexpr QLatin1StringView kLogSignatureKey{"behavLogSig"};

} // namespace

void LynraH5BlobManager::generateDocMonitorBlob(const QList<QImage>& images, qint64 env,
                                                double ratio, std::optional<qint64> desiredWidth,
                                                const BlobCompletion& completionBlock) {
    // Encryption must be switched on before the configuration is moved into the manager. Blob and
    // key then come from the same manager, because a key from another one would not fit the
    // pictures.
    LynraUploadConfig config = configWithEnv(env, ratio, desiredWidth);
    config.needAES = true;
    const LynraH5BlobManager manager(std::move(config));
    completionBlock(manager.generateMonitorBlobWithInfo(images), manager.getKey(),
                    manager.isUTF8());
}

QVariantMap LynraH5BlobManager::getH5BehaveLog(const QString& log, qint64 env) {
    QVariantMap envelope;
    // The callback fills `envelope` by reference and the map is returned right after, so this
    // relies on `mixEncrypt` calling back before it returns. On failure the map stays empty.
    CCryptoManager::mixEncrypt(
        log.toUtf8(), pubkeyWithEnv(env),
        [&](bool success, const QByteArray& encrypted, const QByteArray& wrappedKey) {
            if (success) {
                envelope = {{kLogKey, QString::fromLatin1(encrypted.toBase64())},
                            {kLogSignatureKey, QString::fromLatin1(wrappedKey.toBase64())}};
            }
        });
    return envelope;
}

LynraUploadConfig LynraH5BlobManager::configWithEnv(qint64 env, double ratio,
                                                    std::optional<qint64> desiredWidth) {
    return {.pubKey = pubkeyWithEnv(env),
            .upload_compress_rate = formatFixed(ratio),
            .desiredWidth = desiredWidth};
}

QString LynraH5BlobManager::pubkeyWithEnv(qint64 env) {
    const auto& settings = KestovaMutableSetting::getInstance();
    return env != 0 ? settings.testPubKey() : settings.onlinePubKey();
}

std::optional<QByteArray> LynraH5BlobManager::generateMonitorBlobWithInfo(
    const QList<QImage>& images) const {
    LynraUploadContent content{.meta = {.type = kFaceBlobType}};
    for (int index = 0; index < images.size(); ++index) {
        // Base64 is needed because the JSON form reads `content` as UTF-8 text, which would spoil
        // raw encrypted bytes. Three bytes become four characters.
        content.blob.blobElem.push_back(
            LynraBlobElem::blobElemFrom(processImage(images[index]).bytes.toBase64(),
                                        kFaceElementType, kPictureSubType, index));
    }
    // The inherited `seal` is bypassed, so the metadata and the element fields stay readable.
    return content.uploadData();
}

} // namespace kestova
