#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kestova {

/// Where the host ships the container with the face and the card model.
QString shippedModelPath();

/// Says where a model file is: shipped with the host, or downloaded into a cache.
///
/// A model's key is the MD5 of its file. Requests may come from any thread, and wait for the main
/// thread. Each is answered once, on the main thread, possibly before it returns.
class KSVLynraModelDownloadService
    : public std::enable_shared_from_this<KSVLynraModelDownloadService> {
public:
    using SuccessCallback = std::function<void(const QString& key, const QString& path)>;
    using ErrorCallback = std::function<void(const QString& message)>;

    explicit KSVLynraModelDownloadService(QString baseAddress);

    /// The service for the build's model server.
    static KSVLynraModelDownloadService& shareInstance();

    /// Both answer with the shipped file's path. Whether it holds a model shows when it is loaded.
    static void downloadFace(SuccessCallback onSuccess, ErrorCallback onError);
    static void downloadDoc(SuccessCallback onSuccess, ErrorCallback onError);

    /// The shipped models need no fetching ahead.
    static void downloadAll() {}

    /// With `need` the file comes from the cache, or is fetched into it and checked against its
    /// key. Requests for a key that is being fetched join that download.
    void realDownload(const QString& key, bool need, SuccessCallback success, ErrorCallback error);

    /// Where the checked file of `key` belongs.
    static QString getModelFilePath(const QString& key);

private:
    struct Listener {
        SuccessCallback success;
        ErrorCallback error;
    };

    void download(const QString& key);
    /// Answers all who wait for `key`.
    void call(const QString& key, const std::optional<QString>& error);

    const QString baseAddress_;
    /// Who waits for each running download. Main thread only.
    std::map<QString, std::vector<Listener>> downloaing_;
};

} // namespace kestova
