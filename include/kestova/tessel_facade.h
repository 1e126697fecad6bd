#pragma once

#include "kestova/export.h"
#include "kestova/facade.h"
#include "kestova/js_api_handler.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace kestova {

struct KSVTesselRequest {
    /// The flow id.
    std::optional<QString> tesselId;
    std::optional<QString> clientConfig;
    /// "kestova/facade.h" lists its keys.
    QVariantMap bizParam;
};

/// A server or a page may also end a run with a number of its own.
enum class KSVTesselCode : quint64 {
    Success = 1000,
    /// The user left, the host exited, or the flow could not go on.
    Interrupted = 1003,
    Failure = 2006,
    /// Pages are told `Failure` in its place.
    OtherFailure = 2007,
    Pending = 3000,
};

struct KESTOVA_EXPORT KSVTesselResponse {
    KSVTesselCode code = KSVTesselCode::Interrupted;
    QString subCode;
    /// The run's result trail as JSON text, or a short reason.
    QString result;
    QVariantMap extInfo;

    /// The form that pages get. A code that is not named above is left out.
    QVariantMap toDict() const;
    static KSVTesselResponse fromDict(const QVariantMap& dictionary);
};

/// Runs the flows that KSVFacade starts, one at a time. Safe on any thread.
class KESTOVA_EXPORT KSVTesselFacade {
public:
    using Completion = std::function<void(const KSVTesselResponse&)>;

    static KSVTesselFacade& sharedInstance();

    // Both answer as `KSVFacade::startWithRequest` does.
    void startEkycWithRequest(const KSVTesselRequest& request, const Completion& completion);
    void startLinkupWithRequest(const KSVTesselRequest& request, const Completion& completion);

    /// From an accepted start until just before its answer.
    bool isBusy() const;

    /// Breaks the running flow off, if there is one. Its pages are gone when this returns; its
    /// answer, `Interrupted` without a sub-code, follows when its capture has closed.
    void exit();

    /// Applies the options of a business configuration. A start does this itself.
    bool setup(const QVariantMap& options);

    static QString getMetaInfo();

    /// The page actions "finishWebTask", "getMetaInfo", "startEkyc" and "startLinkup".
    void handler(const QVariantMap& data, const QVariantMap& context,
                 const JsApiCallback& callback);

private:
    void startWithRequest(const KSVTesselRequest& request, const QString& productType,
                          const Completion& completion);
};

} // namespace kestova
