#include "authengine/gateway/gateway_facade.h"

#include "core/rpc/encryption_rpc_facade.h"
#include "core/settings/mutable_setting.h"
#include "platform/runtime/values.h"

namespace kestova {
namespace {

QMap<QString, QString> headerFieldsOf(const QVariant& dictionary) {
    QMap<QString, QString> fields;
    const QVariantMap entries = dictionaryValue(dictionary).value_or(QVariantMap());
    for (const auto& [name, value] : entries.asKeyValueRange()) {
        if (const auto text = textOrNumberValue(value)) {
            fields.insert(name, *text);
        }
    }
    return fields;
}

KSVRPCConfig rpcConfigFor(const RpcRequest& request, const QVariantMap& config) {
    const auto& settings = KestovaMutableSetting::getInstance();
    const QVariantMap head = config.value(kGatewayHeadConfigKey).toMap();
    return {.gateway = config.value(kGatewayURLKey).toString(),
            .operationType = textValue(config.value(kGatewayOperationTypeKey)),
            .workspaceId = textValue(head.value(kHeadWorkspaceIdKey)),
            .appId = textValue(head.value(kHeadAppIdKey)),
            .returnType = textValue(config.value(kGatewayReturnTypeKey)),
            .enablePB = !request.toDict(),
            .customHeader = headerFieldsOf(head.value(kHeadBizParamHeaderKey)),
            .pubkey = settings.pubkey(),
            .merchantid = settings.getMid().value_or(QString())};
}

KSVException exceptionFor(const std::optional<RpcError>& error) {
    if (!error) {
        return KSVException::createInstanceWithCode(u"0"_s, std::nullopt);
    }
    return KSVException::createInstanceWithCode(QString::number(static_cast<qint64>(error->code)),
                                                error->localizedDescription());
}

} // namespace

void NVXGatewayFacade::request(const RpcRequest& request, const QVariantMap& config,
                               Completion completion) const {
    KSVEncryptionRpcFacade().send(
        request, rpcConfigFor(request, config),
        [completion = std::move(completion)](bool success, const auto& error, const auto& reply) {
            completion(success, reply, exceptionFor(error));
        });
}

QVariantMap NVXGatewayFacade::configFor(const QString& operationType, const QString& returnType) {
    const auto& settings = KestovaMutableSetting::getInstance();
    QVariantMap config{{kGatewayOperationTypeKey, operationType},
                       {kGatewayReturnTypeKey, returnType}};
    insertIfPresent(config, kGatewayURLKey, settings.gatewayURL());
    insertIfPresent(config, kGatewayHeadConfigKey, settings.headConfig());
    return config;
}

} // namespace kestova
