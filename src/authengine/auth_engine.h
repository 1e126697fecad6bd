#pragma once

#include "authengine/command.h"
#include "authengine/request.h"
#include "authengine/response.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/notification_center.h"

#include <atomic>
#include <memory>
#include <vector>

namespace kestova {

class IBioAuthFactor;
class NVXReactor;

/// Runs the factor that a server's protocol names. Safe on any thread; held by `std::shared_ptr`,
/// and may be dropped inside its own callback.
class NVXAuthEngine : public std::enable_shared_from_this<NVXAuthEngine> {
public:
    using ExitCallback = std::function<void(bool, const QVariant&)>;

    NVXAuthEngine();

    /// Quits the engine that last started a run, and starts this one's. A refusal is answered
    /// before this returns; for the other responses see NVXReactor.
    void authWithRequest(const NVXRequest& request, ResponseCallback callback);

    void exec(const NVXCommand& command, CompletionCallback completion = {});

    /// True from the start until the first response, which may be a mere report.
    bool isBusy() const { return isBusy_; }

    /// The token of the run's protocol.
    std::optional<QString> token() const { return token_.get(); }

    /// Called when a host posts "quit" or "closeuploadpage".
    void setEcb(ExitCallback callback) { ecb_->set(std::move(callback)); }

    /// The version that the settings announce to the server.
    QString version() const;
    /// The version of this class.
    static QString getVersion();

    /// The engine has no assets to fetch.
    static void preLoad() {}
    static bool assetReady() { return false; }

    /// What this client offers the server: "version:0,language;modules;build". Both throw the
    /// NamedError "KESTOVA exception" when a module's version does not fit three bits.
    static QString getBioMetaInfo();
    /// The version of every module, three bits for each slot, as Base64.
    static QString getkestovaNewMetainfo();
    static quint32 needLanguageCode();
    static qint64 languageCode();

private:
    /// Passes every response through the factor on its way to `callback`.
    ResponseCallback relay(std::weak_ptr<IBioAuthFactor> factor, ResponseCallback callback);
    void refuse(const ResponseCallback& callback, NVXResultType type, const QString& reason);

    std::atomic<bool> isBusy_ = false;
    Guarded<std::optional<QString>> token_;
    Guarded<std::shared_ptr<NVXReactor>> reactor_;
    const std::shared_ptr<Guarded<ExitCallback>> ecb_ = std::make_shared<Guarded<ExitCallback>>();
    std::vector<Observation> exitObservations_;
};

} // namespace kestova
