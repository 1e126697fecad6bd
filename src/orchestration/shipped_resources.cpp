#include "orchestration/shipped_resources.h"

#include "core/settings/mutable_setting.h"
#include "engine_service/model_download_service.h"
#include "orchestration/flow/foundation.h"
#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "web/utils.h"

namespace kestova::orchestration {

void checkShippedResources() {
    // The kit's strings for every language fall back on its default ones.
    const QString kitFiles[] = {u"resources.json"_s, u"layout.json"_s, u"strings_default.json"_s};
    for (const QString& name : kitFiles) {
        MainBundle::checkResource(joinPath(kKitBundleName, name));
    }
    MainBundle::checkResource(joinPath(kPageShellBundleName, u"Config.plist"_s));
    MainBundle::checkResource(u"WxLogLite.bundle/Config.plist"_s);
    MainBundle::checkResource(u"BioAuthEngine.bundle/image"_s);
    MainBundle::checkResourceAt(KSVTesselFoundation::stringsTablePath());
    MainBundle::checkResourceAt(shippedModelPath());
}

} // namespace kestova::orchestration
