#pragma once

#include "core/crypto/rsa_public_key.h"
#include "kestova/camera.h"
#include "platform/runtime/threads/work.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace kestova {

class CameraDevice;

/// Small stateless operations, safe on any thread. A failure gives a neutral result.
class NVXUtils {
public:
    NVXUtils() = delete;

    /// Runs `block` on the main thread and waits for it; see runOnMain.
    static void NVXMainThread(const Work& block);

    /// In lower-case hexadecimal.
    static QString MD5WithData(const QByteArray& data);

    /// Any JSON value, not only a dictionary.
    static std::optional<QVariant> dictionaryWithJsonString(const std::optional<QString>& json);
    /// Empty unless `object` is a dictionary or a list that JSON can carry.
    static QString convertToJSONString(const QVariant& object);

    /// `key` has the form "bundle:name". It is looked up whole; without the bundle, "name" stands.
    static QString localizedStringForKey(const QString& key);
    static QString localizedStringForKey(const QString& key, const QString& inBundle);
    static QString currentLanguage();

    /// In bytes, of the file system that holds "/var".
    static qint64 getTotalDiskSize();
    static qint64 getAvailableDiskSize();

    static QString deviceVersion();
    static QString osVersion();
    /// The host's identifier, not its display name.
    static QString appName();
    static QString appVersion();

    /// Null when there is no camera at that position.
    static std::shared_ptr<CameraDevice> cameraWithPosition(CameraPosition position);
    /// The largest still picture of that camera; 0 by 0 without one.
    static QSize maxResolution(CameraPosition position);

    /// "AARRGGBB" or "RRGGBB", after an optional "0x" or "#"; anything else is transparent.
    static QColor colorFromString(const QString& text);

    /// Null when there is no such image in that folder.
    static QImage imageFromName(const QString& name, const QString& bundlePath);

    /// Whether `sig` is the RSA PKCS#1 v1.5 signature of the SHA-256 digest of `data`.
    static bool checkSig(const QByteArray& data, const QByteArray& sig, const QString& pubkey);
    /// Takes the Base64 of a SubjectPublicKeyInfo or of a bare PKCS#1 key.
    static std::optional<RsaPublicKey> addPublicKey(const QString& pubkey);
};

} // namespace kestova
