#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

namespace kestova {

class ViewController;

/// The request of one run.
struct NVXRequest {
    /// The host's screen, over which the factor presents its own.
    std::weak_ptr<ViewController> vc;
    /// The server's protocol, as JSON text.
    QString protocol;
    /// Handed to the factor unchanged.
    QVariantMap extInfo;
};

} // namespace kestova
