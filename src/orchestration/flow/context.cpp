/*
 * Keeps what one run knows in a single set of stores under one lock. Look-ups go through `read`
 * and changes through `change`; once `clear` has removed the stores, the first gives a default
 * value and the second does nothing. `addWithKey` sends a value to its store by pipe type, and
 * arguments are filed under the task index current at that moment. `getArguments` later collects
 * them for a request, and `getResponse` turns the stores into the run's result. The product type
 * and the UI configuration lie outside the stores and outlast `clear`.
 */
#include "orchestration/flow/context.h"

#include "core/settings/mutable_setting.h"
#include "core/util/utils.h"
#include "orchestration/sub_codes.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kCurrentTaskIndexKey{"currentTaskIndex"};
constexpr QLatin1StringView kStatusKey{"EKYC_STATUS"};

// Matches case and all, so "success" or an unknown text counts as `Interrupted`.
KSVTesselCode codeOfStatus(const QString& status) {
    if (status == "Success"_L1) {
        return KSVTesselCode::Success;
    }
    if (status == "Failure"_L1) {
        return KSVTesselCode::Failure;
    }
    return status == "Pending"_L1 ? KSVTesselCode::Pending : KSVTesselCode::Interrupted;
}

// A status text wins over a numeric code, even when the text is unknown. With neither, the run
// counts as `Interrupted`.
KSVTesselCode codeOf(const QVariant& status, const QVariant& code) {
    if (status.isValid()) {
        return codeOfStatus(status.toString());
    }
    return code.isValid() ? static_cast<KSVTesselCode>(integerValue(code))
                          : KSVTesselCode::Interrupted;
}

// The value under the last key of the trail's last entry. Entries from `addKcodeWithName` have
// just one key, the task's name. Both emptiness checks are needed, since `last` may not be called
// on an empty list or map.
QString lastSubCode(const QVariantList& trail) {
    const QVariantMap entry = trail.isEmpty() ? QVariantMap() : trail.last().toMap();
    return entry.isEmpty() ? QString() : textOrNumberValue(entry.last()).value_or(QString());
}

} // namespace

QVariantMap readKitFile(const QString& fileName) {
    const auto text = readFile(MainBundle::resourcePath(joinPath(kKitBundleName, fileName)));
    return parseJsonObject(text.value_or(QByteArray())).value_or(QVariantMap());
}

QVariant KSVTesselContext::Stores::query(const QString& key) const {
    for (const QVariantMap* store :
         {&bizConfig, &serverResponses, &runtimeContext, &clientConfig}) {
        // Asks for the key rather than a valid value: a key that holds an invalid value still ends
        // the search.
        if (store->contains(key)) {
            return store->value(key);
        }
    }
    return {};
}

// Reads the run's own values directly rather than through `query`, where a host's or server's
// value under the same key would win.
qint64 KSVTesselContext::Stores::currentIndex() const {
    return integerValue(runtimeContext.value(kCurrentTaskIndexKey));
}

// The highest index below the current one at which a request was built, and at least 0. With tags
// 2 and 5 and current index 5, `lower_bound` finds 5 and the one before it is 2. With tag 5 alone
// there is none before it, so the result is 0.
qint64 KSVTesselContext::Stores::findLowerBound() const {
    const auto above = uploadTags.lower_bound(currentIndex());
    return above == uploadTags.begin() ? 0 : std::max<qint64>(*std::prev(above), 0);
}

// `std::invoke` lets callers pass a lambda, a method such as `&Stores::currentIndex` or a field
// such as `&Stores::vStack`. The value is made into a `Result` inside the lock, so no reference
// into the stores gets out.
template <class Result, class Read>
Result KSVTesselContext::read(Read access) const {
    return stores_.with([&](const std::optional<Stores>& stores) {
        return stores ? Result(std::invoke(access, *stores)) : Result();
    });
}

// The work passed in uses `Stores` alone and calls no public method, which would ask for the lock
// a second time.
template <class Change>
void KSVTesselContext::change(Change access) {
    stores_.with([&](std::optional<Stores>& stores) {
        if (stores) {
            access(*stores);
        }
    });
}

KSVTesselContext::KSVTesselContext(std::weak_ptr<ViewController> currentViewController,
                                   QVariantMap clientConfig, QVariantMap bizConfig,
                                   TaskConfigs taskConfig, QVariantMap globalOutputConfig)
    : currentViewController_(std::move(currentViewController)),
      uiConfig_(readKitFile(u"TesselUI.json"_s)),
      stores_(Stores{.bizConfig = std::move(bizConfig),
                     .clientConfig = std::move(clientConfig),
                     .tasks = std::move(taskConfig),
                     .globalOutput = std::move(globalOutputConfig)}) {}

QVariant KSVTesselContext::queryWithKey(const QString& key) const {
    return read<QVariant>([&](const Stores& stores) { return stores.query(key); });
}

QVariant KSVTesselContext::queryLocalWithKey(const QString& key) const {
    return read<QVariant>([&](const Stores& stores) {
        return stores.bizConfig.value(key, stores.runtimeContext.value(key));
    });
}

void KSVTesselContext::addWithKey(const QString& key, const QVariant& value,
                                  const QString& pipeType) {
    if (!value.isValid()) {
        return;
    }
    // Stands apart from the chain below so that "both" passes through here and then through the
    // arguments branch as well.
    if (pipeType == kKSVPipeTypeContextKey || pipeType == kKSVPipeTypeBothKey) {
        change([&](Stores& stores) { stores.runtimeContext.insert(key, value); });
    }
    if (pipeType == kKSVPipeTypeArgumentsKey || pipeType == kKSVPipeTypeBothKey) {
        addToArgumentsWithKey(key, value);
    } else if (pipeType == kKSVPipeTypeServerRespKey) {
        addServerOutputs({{key, value}});
    } else if (pipeType == kKSVPipeTypeVStackKey) {
        // The task's name is read under one lock and the entry appended under another.
        addKcodeWithName(currentTask().name, value);
    } else if (pipeType == kKSVProductTypeKey) {
        // The key plays no part here; the value alone sets the product type.
        productType_.set(value.toString());
    }
}

// The first argument of a task creates its map. A later value for the same key and task replaces
// the earlier one.
void KSVTesselContext::addToArgumentsWithKey(const QString& key, const QVariant& value) {
    change([&](Stores& stores) { stores.arguments[stores.currentIndex()].insert(key, value); });
}

void KSVTesselContext::addServerOutputs(const QVariantMap& outputs) {
    change([&](Stores& stores) { stores.serverResponses.insert(outputs); });
}

// Stored among the server's outputs, so a later reply with its own code replaces it, and
// `deleteWithKey` leaves it alone.
void KSVTesselContext::setCode(KSVTesselCode code) {
    addServerOutputs({{kKSVCodeKey, static_cast<qint64>(code)}});
}

void KSVTesselContext::deleteWithKey(const QString& key) {
    // A value may be the last owner of a controller, which must not go under the lock.
    QVariantList removed;
    change([&](Stores& stores) {
        removed = {stores.bizConfig.take(key), stores.clientConfig.take(key),
                   stores.runtimeContext.take(key)};
    });
}

qint64 KSVTesselContext::getCurrentTaskIndex() const {
    return read<qint64>(&Stores::currentIndex);
}

// Must go to the "context" store, the one `currentIndex` reads.
void KSVTesselContext::setCurrentTaskIndex(qint64 index) {
    addWithKey(kCurrentTaskIndexKey, index, kKSVPipeTypeContextKey);
}

std::optional<KSVTaskConfig> KSVTesselContext::getConfigForIndex(qint64 index) const {
    return read<std::optional<KSVTaskConfig>>(
        [&](const Stores& stores) { return findTask(stores.tasks, index); });
}

KSVTaskConfig KSVTesselContext::currentTask() const {
    return getConfigForIndex(getCurrentTaskIndex()).value_or(KSVTaskConfig());
}

QVariantMap KSVTesselContext::getInputParamForTask(qint64 index) const {
    return getConfigForIndex(index).value_or(KSVTaskConfig()).inputParams;
}

QVariantMap KSVTesselContext::getOutputParamForTask(qint64 index, const QString& withType) const {
    QVariantMap rules = read<QVariantMap>(&Stores::globalOutput);
    rules.insert(getConfigForIndex(index).value_or(KSVTaskConfig()).outputParamsFor(withType));
    return rules;
}

QVariantMap KSVTesselContext::getUIConfigForName(const QString& taskName) const {
    return uiConfig_.value(taskName).toMap();
}

// False also for an index that names no task.
bool KSVTesselContext::needRPC(qint64 index) const {
    const auto task = getConfigForIndex(index);
    // "finialize" is how configurations spell it.
    return task && task->type == kServerTaskType && task->name != "init"_L1 &&
           task->name != kCancelStep && task->name != "finialize"_L1;
}

QVariantMap KSVTesselContext::getArguments() {
    QVariantMap gathered;
    change([&](Stores& stores) {
        const qint64 current = stores.currentIndex();
        // Tagging before the bound is sought does no harm, as the bound lies strictly below the
        // current index. A second call at the same index therefore collects the same range again.
        stores.uploadTags.insert(current);
        const qint64 lower = stores.findLowerBound();
        for (const auto& [index, arguments] : stores.arguments) {
            // With an earlier request at 2 and the current index 5, this takes the arguments of 3,
            // 4 and 5. The map runs in rising order and `insert` overwrites, which is how a higher
            // index wins.
            if (lower < index && index <= current) {
                gathered.insert(arguments);
            }
        }
    });
    return gathered;
}

QVariantList KSVTesselContext::vStack() const {
    return read<QVariantList>(&Stores::vStack);
}

void KSVTesselContext::replaceVStack(const QVariantList& trail) {
    change([&](Stores& stores) { stores.vStack = trail; });
}

void KSVTesselContext::addKcodeWithName(const QString& name, const QVariant& kcode) {
    change([&](Stores& stores) { stores.vStack.append(QVariantMap{{name, kcode}}); });
}

KSVTesselResponse KSVTesselContext::getResponse() const {
    // Code, sub code and trail are read under one lock, so they belong to the same moment. After
    // `clear` this is a default response.
    auto response = read<KSVTesselResponse>([](const Stores& stores) {
        return KSVTesselResponse{
            .code = codeOf(stores.query(kStatusKey), stores.query(kKSVCodeKey)),
            .subCode = lastSubCode(stores.vStack),
            .result = NVXUtils::convertToJSONString(stores.vStack)};
    });
    // For this product, success and failure carry fixed sub codes in place of the trail's; other
    // outcomes keep the one from the trail.
    if (productType_.get() == kLinkupProduct) {
        if (response.code == KSVTesselCode::Success) {
            response.subCode = sub_code::kLinkupSuccess;
        } else if (response.code == KSVTesselCode::Failure) {
            response.subCode = sub_code::kLinkupFailure;
        }
    }
    return response;
}

// Removes the stores rather than emptying them, because `change` would go on filling empty ones.
void KSVTesselContext::clear() {
    stores_.set(std::nullopt);
}

bool KSVTesselContext::isCleared() const {
    return stores_.with([](const std::optional<Stores>& stores) { return !stores; });
}

} // namespace kestova
