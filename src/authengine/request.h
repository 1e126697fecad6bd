#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace kestova {

class ViewController;

/// The request of one run.
struct NVXRequest {
    /// The host's screen, over which the factor presents its own.
    std::weak_ptr<ViewController> vc;
    /// The server's protocol, as JSON text.
    QString protocol;
    /// Handed to the factor unchanged. Absent differs from empty: without it the face factor gives
    /// its tasks no "bizinfo" and its monitor no business information.
    std::optional<QVariantMap> extInfo;
};

} // namespace kestova
