#pragma once

#include "gateway/gateway.h"
#include "gateway/services/identity_service.h"

#include <QString>

namespace kestova::test {

/// The development gateway on a free port. While it lives, the settings point at it.
class TestGateway : public gateway::Gateway {
public:
    static constexpr char kAppId[] = "test-app";
    static constexpr char kWorkspaceId[] = "test-workspace";
    static constexpr char kMerchantId[] = "test-merchant";

    explicit TestGateway(Options options = {});
    ~TestGateway();

    QString address(const std::string& path) const { return QString::fromStdString(url(path)); }

    gateway::IdentityService identity{*this};
};

/// An address on loopback at which every connection is refused.
QString unreachableAddress();

} // namespace kestova::test
