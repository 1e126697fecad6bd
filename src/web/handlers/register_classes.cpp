#include "web/handlers/register_classes.h"

#include "platform/runtime/literals.h"
#include "web/handlers/data_handlers.h"
#include "web/handlers/navigation_handlers.h"
#include "web/handlers/screen_handlers.h"

#include <mutex>

namespace kestova::web {

void registerClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        using Handlers = JsApiHandlerClasses;
        Handlers::add<KSVGetCurrentLocationJsApiHandler>(u"KSVGetCurrentLocationJsApiHandler"_s);
        Handlers::add<KSVGetSharedDataJsApiHandler>(u"KSVGetSharedDataJsApiHandler"_s);
        Handlers::add<KSVHideBackButtonJsApiHandler>(u"KSVHideBackButtonJsApiHandler"_s);
        Handlers::add<KSVHideLoadingApiHandler>(u"KSVHideLoadingApiHandler"_s);
        Handlers::add<KSVMD5JsApiHandler>(u"KSVMD5JsApiHandler"_s);
        Handlers::add<KSVOPenNFCJsApiHandler>(u"KSVOPenNFCJsApiHandler"_s);
        Handlers::add<KSVPopToJsApiHandler>(u"KSVPopToJsApiHandler"_s);
        Handlers::add<KSVPopWindowJsApiHandler>(u"KSVPopWindowJsApiHandler"_s);
        Handlers::add<KSVPushWindowJsApiHandler>(u"KSVPushWindowJsApiHandler"_s);
        Handlers::add<KSVRemoveSharedDataJsApiHandler>(u"KSVRemoveSharedDataJsApiHandler"_s);
        Handlers::add<KSVScanQRJsApiHandler>(u"KSVScanQRJsApiHandler"_s);
        Handlers::add<KSVSetSharedDataJsApiHandler>(u"KSVSetSharedDataJsApiHandler"_s);
        Handlers::add<KSVSetTitleJsApiHandler>(u"KSVSetTitleJsApiHandler"_s);
        Handlers::add<KSVShowAlertApiHandler>(u"KSVShowAlertApiHandler"_s);
        Handlers::add<KSVShowLoadingApiHandler>(u"KSVShowLoadingApiHandler"_s);
        Handlers::add<KSVToastJsApiHandler>(u"KSVToastJsApiHandler"_s);
    });
}

} // namespace kestova::web
