#include "support/sessions/test_gateway.h"

#include "core/settings/mutable_setting.h"
#include "platform/runtime/literals.h"

namespace kestova::test {

TestGateway::TestGateway(Options options) : Gateway(std::move(options)) {
    auto& settings = KestovaMutableSetting::getInstance();
    settings.setGatewayURL(address(kRpcPath));
    settings.setMid(QString::fromLatin1(kMerchantId));
    settings.setHeadConfig(QVariantMap{{kHeadAppIdKey, QString::fromLatin1(kAppId)},
                                       {kHeadWorkspaceIdKey, QString::fromLatin1(kWorkspaceId)}});
}

TestGateway::~TestGateway() {
    auto& settings = KestovaMutableSetting::getInstance();
    settings.setGatewayURL(std::nullopt);
    settings.setMid(std::nullopt);
    settings.setHeadConfig(std::nullopt);
}

QString unreachableAddress() {
    // A privileged port, which no parallel test can be given.
    return u"http://127.0.0.1:1/"_s;
}

} // namespace kestova::test
