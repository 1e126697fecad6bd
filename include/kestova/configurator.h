#pragma once

#include "kestova/export.h"
#include "kestova/facade.h"
#include "kestova/view_controller.h"

#include <QString>

#include <memory>

namespace kestova {

/// The object name of the sample screen's button.
inline constexpr QLatin1StringView kStartButtonName{"start"};

/// The host around the sample screen, which itself shows nothing of a result.
class KESTOVA_EXPORT KestovaWireframe {
public:
    virtual ~KestovaWireframe() = default;

    // One of them for each run, on the main thread.
    virtual void flowDidComplete(const KSVResponse& /*response*/) {}
    virtual void flowWasInterrupted(const KSVResponse& /*response*/) {}
};

/// Builds a screen for trying a flow. Main thread only.
class KESTOVA_EXPORT KestovaConfigurator {
public:
    static KestovaConfigurator& shared();

    std::shared_ptr<KestovaWireframe> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KestovaWireframe> delegate) { delegate_ = std::move(delegate); }

    /// A screen whose button starts the flow `clientCfg`. It belongs in a navigation controller. It
    /// has no gateway key of its own, so the flow must carry "C2S_PUB_KEY" and "keyHash".
    std::shared_ptr<ViewController> createModule(const QString& clientCfg) const;

private:
    std::weak_ptr<KestovaWireframe> delegate_;
};

} // namespace kestova
