#pragma once

#include "kestova/js_api_handler.h"
#include "orchestration/flow/task.h"

#include <memory>

namespace kestova {

/// Shows a page, and waits until that finishes the task. An address that the run has opened before
/// leads back to its page.
class KSVWebTask : public KSVTesselTaskProtocol {
public:
    using KSVTesselTaskProtocol::KSVTesselTaskProtocol;

    /// The page stays: the end of the run pops it.
    void exit() override { finish(kEndIndex); }

    /// `data` holds a number "nextIndex", or the "status" that names an outcome. With neither, the
    /// run goes to index 0. Any thread.
    void handleEndWebTaskWithData(const QVariantMap& data, const JsApiCallback& completionCallback);

protected:
    void run(const std::shared_ptr<KSVTesselContext>& context) override;

private:
    /// Main thread. False when there is no page to show.
    bool showPage(KSVTesselContext& context);
    std::shared_ptr<ViewController> openPage(const KSVTesselContext& context,
                                             const QString& address) const;
    void endForLostPage(const std::shared_ptr<KSVTesselContext>& context);
};

} // namespace kestova
