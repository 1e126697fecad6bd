#include "orchestration/flow/web_task.h"

#include "kestova/navigation_controller.h"
#include "kestova/web_container.h"
#include "orchestration/flow/foundation.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"

#include <algorithm>

namespace kestova {
namespace {

constexpr QLatin1StringView kPageCacheKey{"VCCache"};

struct CachedPage {
    QString address;
    std::shared_ptr<ViewController> page;
};

/// In the order of their opening. It also keeps a popped page alive to finish its task.
using PageCache = std::vector<CachedPage>;

bool returnTo(const std::shared_ptr<ViewController>& page, NavigationController& navigation) {
    if (std::ranges::count(navigation.viewControllers(), page) == 0) {
        return false;
    }
    navigation.popTo(page, false);
    return true;
}

} // namespace

void KSVWebTask::run(const std::shared_ptr<KSVTesselContext>& context) {
    bool isLost = false;
    // An exit clears the context before it pops on the main thread, so no page can come after it.
    runOnMain([&] { isLost = !context->isCleared() && !showPage(*context); });
    if (isLost) {
        endForLostPage(context);
    }
}

bool KSVWebTask::showPage(KSVTesselContext& context) {
    const auto host = context.currentViewController();
    const auto navigation = host ? host->navigationController() : nullptr;
    if (!navigation) {
        return false;
    }
    const QString address =
        context.queryWithKey(taskConfig().input(u"url"_s).toString()).toString();
    // Pages can write under any key.
    auto cache = valueAs<PageCache>(context.queryWithKey(kPageCacheKey)).value_or(PageCache());
    const auto store = [&] {
        context.addWithKey(kPageCacheKey, QVariant::fromValue(cache), kKSVPipeTypeContextKey);
    };

    if (const auto cached = std::ranges::find(cache, address, &CachedPage::address);
        cached != cache.end()) {
        cache.erase(std::next(cached), cache.end());
        store();
        return returnTo(cache.back().page, *navigation);
    }
    const auto page = openPage(context, address);
    if (page) {
        cache.push_back({address, page});
        store();
        navigation->push(page, false);
    }
    return page != nullptr;
}

std::shared_ptr<ViewController> KSVWebTask::openPage(const KSVTesselContext& context,
                                                     const QString& address) const {
    QVariantMap settings = context.getUIConfigForName(taskConfig().name);
    if (const QString folder = context.queryLocalWithKey(kKSVH5OfflinePackage).toString();
        !folder.isEmpty()) {
        settings.insert(KKSVH5OfflinePackagePath, folder);
    }
    return KSVWebContainer::openURL(address, settings);
}

void KSVWebTask::endForLostPage(const std::shared_ptr<KSVTesselContext>& context) {
    auto& foundation = KSVTesselFoundation::sharedInstance();
    foundation.logWithSeedId(u"ktech_viewstack_error"_s, {{u"task_name"_s, taskConfig().name}});
    foundation.handleCancelWithRequestIndex(context, taskConfig().indexFor(kOutcomeError));
    finish(kEndIndex);
}

void KSVWebTask::handleEndWebTaskWithData(const QVariantMap& data,
                                          const JsApiCallback& completionCallback) {
    qint64 index = 0;
    if (const QVariant nextIndex = data.value("nextIndex"_L1); isNumber(nextIndex)) {
        index = integerValue(nextIndex);
    } else if (const auto status = textValue(data.value("status"_L1))) {
        index = taskConfig().indexFor(*status);
    }
    completionCallback(QVariantMap());
    finish(index);
}

} // namespace kestova
