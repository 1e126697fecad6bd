#pragma once

#include "kestova/js_api_handler.h"

#include <functional>
#include <optional>

namespace kestova {

/// Leads to `KSVTesselFoundation::handler`.
class KSVFoundationJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// Leads to `KSVTesselFacade::handler`.
class KSVIdentityJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// {"ksvConfig", "bizConfig"}: starts a flow through the public entry, and answers {} at its end.
class KSVFacadeJsApiHandler : public KSVJsApiHandler {
public:
    using ThemeCompletion = std::function<void(bool success, const std::optional<QString>& path)>;

    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;

    /// Only the demonstration apps fetch the latest theme; any other host is answered at once. A
    /// failed download also counts as a success, without a path.
    static void downloadMosaicFile(const ThemeCompletion& callback);

    /// Absent when the file cannot be written.
    static std::optional<QString> writeToFile(const QByteArray& bytes, const QString& withName);
};

namespace orchestration {

/// Enters these three into the class registry, once.
void registerClasses();

} // namespace orchestration
} // namespace kestova
