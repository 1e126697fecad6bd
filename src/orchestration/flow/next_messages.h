#pragma once

#include "core/rpc/rpc_messages.h"
#include "core/util/json_mapping.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace kestova {

/// The operation by which the server steers a flow.
inline constexpr QLatin1StringView kNextOperation{"com.kestova.khub.factor.next"};

/// Says where the client wants to go, and hands over what its tasks have produced.
struct KSVNextRequest : RpcRequest {
    QString tesselId;
    qint64 nextIndex = 0;
    QVariantMap params;
    /// Names the request. A retry keeps it.
    QString bizId;
    QString versionToken;
    QVariantList vStack;

    static KSVNextRequest fromDict(const QVariantMap& dictionary);
    std::optional<QVariantMap> toDict() const override;

    static constexpr auto fields() {
        return std::tuple{field("tesselId", &KSVNextRequest::tesselId),
                          field("nextIndex", &KSVNextRequest::nextIndex),
                          wholeField("params", &KSVNextRequest::params),
                          field("bizId", &KSVNextRequest::bizId),
                          field("versionToken", &KSVNextRequest::versionToken),
                          field("vStack", &KSVNextRequest::vStack)};
    }
};

/// What one server step has yielded.
struct KSVNextResponseInner {
    qint64 taskIndex = 0;
    std::optional<QString> retCode;
    std::optional<QString> retCodeSub;
    std::optional<QString> retMessageSub;
    std::optional<QVariantMap> outParams;

    QVariantMap outputs() const { return outParams.value_or(QVariantMap()); }

    static constexpr auto fields() {
        return std::tuple{field("taskIndex", &KSVNextResponseInner::taskIndex),
                          field("retCode", &KSVNextResponseInner::retCode),
                          field("retCodeSub", &KSVNextResponseInner::retCodeSub),
                          field("retMessageSub", &KSVNextResponseInner::retMessageSub),
                          wholeField("outParams", &KSVNextResponseInner::outParams)};
    }
};

struct KSVNextResponse : RpcReply {
    static constexpr QLatin1StringView kClassName{"KSVNextResponse"};

    /// Where the client must go.
    qint64 nextIndex = 0;
    QString versionToken;
    /// Replaces the run's result trail.
    std::optional<QVariantList> vStack;
    std::vector<KSVNextResponseInner> response;

    /// Blank when there is no entry.
    KSVNextResponseInner firstEntry() const;

    void fromDict(const QVariantMap& dictionary);

    /// The form that pages get, with the trail as JSON text.
    QVariantMap toDict() const;

    static constexpr auto fields() {
        return std::tuple{field("nextIndex", &KSVNextResponse::nextIndex),
                          field("versionToken", &KSVNextResponse::versionToken),
                          field("vStack", &KSVNextResponse::vStack),
                          field("response", &KSVNextResponse::response)};
    }
};

} // namespace kestova
