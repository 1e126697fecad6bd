#pragma once

#include "kestova/export.h"
#include "kestova/js_api_handler.h"

#include <QVariantMap>

#include <memory>

namespace kestova {

class PageCamera;

/// The actions of a page that captures by itself, outside any flow: the camera behind the page, its
/// frames, encrypted envelopes, the brightness and calls to a server. No page reaches it unless the
/// host forwards calls here from a KSVJsApiHandler of its own. Safe on any thread.
class KESTOVA_EXPORT KSVFoundationHandler {
public:
    static KSVFoundationHandler& sharedInstance();

    /// `data` names the "action". An unknown one is never answered.
    void handler(const QVariantMap& data, const QVariantMap& context,
                 const JsApiCallback& callback);

private:
    KSVFoundationHandler();

    const std::shared_ptr<PageCamera> camera_;
};

} // namespace kestova
