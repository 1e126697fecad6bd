#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kestova {

/// Where the host ships the container with the face and the card model.
QString shippedModelPath();

/// How long and how large one model download may grow. One that passes a bound fails as one that
/// got no reply, and leaves nothing of itself on disk.
struct ModelDownloadLimits {
    /// The platform's own.
    static constexpr std::chrono::milliseconds kIdleTimeout = std::chrono::seconds(60);
    /// The user waits for it before a capture.
    static constexpr std::chrono::milliseconds kDownloadTimeout = std::chrono::minutes(2);
    /// Some tens of times the model container that ships.
    static constexpr qint64 kMaxModelSize = 128 * 1024 * 1024;

    std::chrono::milliseconds idleTimeout = kIdleTimeout;
    std::chrono::milliseconds downloadTimeout = kDownloadTimeout;
    qint64 maxModelSize = kMaxModelSize;
};

/// Says where a model file is: shipped with the host, or downloaded into a cache.
///
/// A model's key is the MD5 of its file, in 32 lower-case hexadecimal characters; it names the file
/// on the server and in both caches, so no other text is taken for a key. Requests may come from
/// any thread, and wait for the main thread. Every answer goes to all who wait for the key at that
/// moment, once each, on the main thread, possibly before the request returns.
class KSVLynraModelDownloadService
    : public std::enable_shared_from_this<KSVLynraModelDownloadService> {
public:
    using SuccessCallback = std::function<void(const QString& key, const QString& path)>;
    using ErrorCallback = std::function<void(const QString& message)>;

    explicit KSVLynraModelDownloadService(QString baseAddress, ModelDownloadLimits limits = {});

    /// Whether `key` has the form of a model's MD5.
    static bool isModelKey(const QString& key);

    /// The service for the build's model server.
    static KSVLynraModelDownloadService& shareInstance();

    /// Both ask the shared service for the shipped file. Whether it holds a model shows when it is
    /// loaded.
    static void downloadFace(SuccessCallback onSuccess, ErrorCallback onError);
    static void downloadDoc(SuccessCallback onSuccess, ErrorCallback onError);

    /// The shipped file, as the answer to all who wait for the face or the document model's key.
    void face(SuccessCallback success, ErrorCallback onError);
    void doc(SuccessCallback success, ErrorCallback onError);

    /// The shipped models need no fetching ahead.
    static void downloadAll() {}

    /// Without `need` the answer is the shipped file. With it, the file comes from the cache, or is
    /// fetched into it and checked against its key; requests for a key that is being fetched join
    /// that download, and a text that is no key is answered "download error".
    void realDownload(const QString& key, bool need, SuccessCallback success, ErrorCallback error);

    /// Fetches `key` from this service's server into the downloads folder, as it arrives, in place
    /// of an earlier file only when it has arrived whole; a text that is no key is answered
    /// "download error". Answers once, on a background thread: storing and checking the bytes stay
    /// off the main thread.
    void download(const QString& key, SuccessCallback onSuccess, ErrorCallback onError) const;

    /// Keeps downloaded bytes under `withName`, in place of earlier ones. The path is given also
    /// when writing failed; the empty text when the name would lead out of the downloads folder.
    static QString writeToFile(const QByteArray& bytes, const QString& withName);

    /// Where the checked file of `key` belongs; the empty text when that would lie outside the
    /// models folder.
    static QString getModelFilePath(const QString& key);

private:
    template <class Callback>
    using Listeners = std::map<QString, std::vector<Callback>>;

    /// Answers all who wait for `md5`, on the main thread: with `value` as the path when `flag` is
    /// set, else with it as the message.
    void call(bool flag, const QString& md5, const QString& value);
    /// Checks what `download` kept and answers with it. On the download's thread.
    void checkDownload(const QString& key, const QString& downloaded);
    void endDownload(const QString& key, bool flag, const QString& value);

    const QString baseAddress_;
    const ModelDownloadLimits limits_;
    // Main thread only.
    std::map<QString, bool> downloaing_;
    Listeners<SuccessCallback> successListener_;
    Listeners<ErrorCallback> errorListener_;
};

} // namespace kestova
