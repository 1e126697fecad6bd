/*
 * Builds a run's requests to the server, sends them and merges the replies into the run's context
 * before anyone is told of them. Sending comes in three layers: the plain call logs and merges,
 * the next shows a toast while it waits, and the outermost asks the user whether to retry after a
 * failure. Calls hold their context weakly, so a request in flight does not keep a run alive, and
 * the upper layers check again after a wait whether the run still goes on. `dismissWaitingViews`
 * takes down the toast and any open retry alert.
 */
#include "orchestration/flow/foundation.h"

#include "core/capture/toast_view.h"
#include "core/settings/device_info.h"
#include "core/util/utils.h"
#include "kestova/main_screen.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/system_info.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "platform/storage/strings_table.h"
#include "platform/ui/screen/alert_queue.h"

#include <atomic>

namespace kestova {
namespace {

constexpr QLatin1StringView kStringsBundleName{"tessel.bundle"};
constexpr qint64 kIndianEnglishCode = 8;
constexpr qint64 kHindiCode = 9;
constexpr qsizetype kPayloadUnit = 1024;

// Looked up afresh for each text. Every language code but the two named gets the "en-PH" table.
QString stringsTable() {
    switch (NVXDeviceInfo::getInstance().languageCode()) {
    case kHindiCode:
        return u"hi-IN"_s;
    case kIndianEnglishCode:
        return u"en-IN"_s;
    default:
        return u"en-PH"_s;
    }
}

// A context that is gone counts as ended, just like a cleared one.
bool isRunning(const NextCall& call) {
    const auto context = call.context.lock();
    return context && !context->isCleared();
}

// An index of -1 thus appears as 18446744073709551615. The payload is in whole units, rounded
// down: a length of 2500 gives 2, and one below 1024 gives 0.
QVariantMap startRecord(const KSVNextRequest& request, const QString& taskName) {
    // The record has the index unsigned, also when it is -1.
    return {{u"nextIndex"_s, QString::number(static_cast<quint64>(request.nextIndex))},
            {u"currentTaskName"_s, taskName},
            {u"payload"_s, NVXUtils::convertToJSONString(*request.toDict()).size() / kPayloadUnit}};
}

QVariantMap endRecord(bool success, const KSVNextResponse& reply, Clock::TimePoint start,
                      const QString& taskName) {
    return {{u"success"_s, success ? u"true"_s : u"false"_s},
            {u"bizResultCode"_s, reply.firstEntry().retCode.value_or(QString())},
            {u"uploadTime"_s, QString::number(Clock::since(start).count())},
            {u"currentTaskName"_s, taskName}};
}

/// Calls its callback at most once, with the first answer given.
class AnswerOnce {
public:
    explicit AnswerOnce(KSVTesselFoundation::AlertCompletion callback)
        : callback_(std::move(callback)) {}

    void give(bool isPositive) {
        // `exchange` returns the old value, so only the first caller sees false and goes on, even
        // when two threads answer at once.
        if (!isGiven_.exchange(true) && callback_) {
            callback_(isPositive);
        }
    }

private:
    const KSVTesselFoundation::AlertCompletion callback_;
    std::atomic<bool> isGiven_ = false;
};

/// Main thread.
std::shared_ptr<ViewController> controllerOrRoot(std::shared_ptr<ViewController> controller) {
    const MainScreen* screen = MainScreen::current();
    // With neither a controller nor a screen the result is null.
    return controller || !screen ? controller : screen->rootViewController();
}

} // namespace

KSVTesselFoundation& KSVTesselFoundation::sharedInstance() {
    return immortal<KSVTesselFoundation>();
}

// Never null: without a live run, callers get a fresh context that is already cleared, so their
// look-ups find nothing and their additions are dropped.
std::shared_ptr<KSVTesselContext> KSVTesselFoundation::context() const {
    const auto current = context_.get().lock();
    return current ? current : std::make_shared<KSVTesselContext>();
}

// Held weakly, so the run's context must be owned elsewhere.
void KSVTesselFoundation::setContext(std::weak_ptr<KSVTesselContext> context) {
    context_.set(std::move(context));
}

void KSVTesselFoundation::logWithSeedId(const QString& seed, const QVariantMap& extInfo) const {
    logMonitor_.addMonitorLoagWithActionId({}, {}, extInfo, seed);
}

NextCall KSVTesselFoundation::buildRequestWithNextindex(
    const std::shared_ptr<KSVTesselContext>& context, qint64 index) {
    KSVNextRequest request;
    request.tesselId = context->queryWithKey(kKSVTesselIdKey).toString();
    request.nextIndex = index;
    // Not a plain read: it marks this index as one where a request was built, which moves the
    // start of the next request's arguments. Build a request once and resend the same `NextCall`,
    // as the retry path does.
    request.params = context->getArguments();
    // Made once per built request, so a retry carries the same identifier.
    request.bizId = makeUuid();
    request.versionToken = context->queryWithKey(kKSVVersionTokenKey).toString();
    request.vStack = context->vStack();
    return {request, context};
}

void KSVTesselFoundation::sendRPCWithRequest(const NextCall& call,
                                             const NextCompletion& completionCallback) {
    // Read before sending, as the current task may be another one by the time the reply is logged.
    const auto sender = call.context.lock();
    const QString taskName = sender ? sender->currentTask().name : QString();
    logWithSeedId(u"ktech_next_start"_s, startRecord(call.request, taskName));

    const auto handleReply = [this, taskName, completionCallback, weakContext = call.context,
                              start = Clock::now()](bool success, const auto& answer,
                                                    const KSVException& exception) {
        if (!success) {
            logWithSeedId(u"ktech_rpc_error"_s,
                          {{u"action"_s, u"next"_s}, {u"rpcResultCode"_s, exception.code}});
        }
        // Null when there is no answer or one of another type. The completion then hears of a
        // failure, even if `success` is true.
        const auto reply = std::dynamic_pointer_cast<KSVNextResponse>(answer);
        if (reply) {
            logWithSeedId(u"ktech_next_end"_s, endRecord(success, *reply, start, taskName));
            // Comes before the completion, which can then read the new token, outputs and trail
            // from the context. A reply is merged even when `success` is false.
            if (const auto context = weakContext.lock()) {
                preprocessNextResponse(*reply, *context);
            }
        }
        // May be empty: a cancelled run sends its request without waiting for an answer.
        if (completionCallback) {
            completionCallback(success && reply, reply);
        }
    };
    gatewayFacade_.request(
        call.request, NVXGatewayFacade::configFor<KSVNextResponse>(kNextOperation), handleReply);
}

void KSVTesselFoundation::sendRPCUnderToast(const NextCall& call,
                                            const NextCompletion& completionCallback) {
    // Both decisions are taken on the main thread, where the end of a run also clears the screen.
    runOnMain([&] {
        if (isRunning(call)) {
            toastWithStatus(true);
        }
    });
    // The toast goes before the completion runs, so that whatever the completion shows next is not
    // hidden or dismissed by this call.
    sendRPCWithRequest(call, [call, completionCallback](bool success, const auto& reply) {
        runOnMain([&] {
            if (isRunning(call)) {
                toastWithStatus(false);
            }
        });
        // Called without a check, so unlike the plain call this one needs a completion.
        completionCallback(success, reply);
    });
}

// The completion hears true only with a reply. It hears false with a null reply once the run has
// ended or the user gives up. Each failure in between leads to `askToRetry`, which comes back here
// with the same call, without a limit on the number of rounds.
void KSVTesselFoundation::promisedRPCWithRequest(
    const NextCall& call, const std::weak_ptr<ViewController>& viewController,
    const NextCompletion& completionCallback) {
    if (!isRunning(call)) {
        return completionCallback(false, nullptr);
    }
    sendRPCUnderToast(call, [=, this](bool success, const auto& reply) {
        if (success) {
            completionCallback(true, reply);
        } else {
            // The reply may come on another thread, while `retryAlert_` is set and withdrawn on
            // the main thread.
            postToMain([=, this] { askToRetry(call, viewController, completionCallback); });
        }
    });
}

void KSVTesselFoundation::askToRetry(const NextCall& call,
                                     const std::weak_ptr<ViewController>& viewController,
                                     const NextCompletion& completionCallback) {
    // The run may have ended between the failure and this posted work; no alert should then
    // appear.
    if (!isRunning(call)) {
        return completionCallback(false, nullptr);
    }
    // Kept so that `dismissWaitingViews` can withdraw the alert if the run ends while it is open.
    retryAlert_ =
        AlertWithTitle(localizedStringForKey(u"network_error_title"_s),
                       localizedStringForKey(u"network_error_message"_s),
                       localizedStringForKey(u"network_error_retry"_s),
                       localizedStringForKey(u"network_error_exit"_s), viewController.lock(),
                       [=, this](bool retries) {
                           // Must come before the retry: a further failure stores a new alert
                           // here, which a later reset would drop.
                           retryAlert_.reset();
                           if (retries) {
                               promisedRPCWithRequest(call, viewController, completionCallback);
                           } else {
                               // Reached by the exit button, and also when the alert goes away
                               // unanswered.
                               completionCallback(false, nullptr);
                           }
                       });
}

// The request is sent without a completion and the code is set at once, so the outcome does not
// wait for the server. A cleared context sends nothing.
void KSVTesselFoundation::handleCancelWithRequestIndex(
    const std::shared_ptr<KSVTesselContext>& context, qint64 index) {
    if (!context->isCleared()) {
        sendRPCWithRequest(buildRequestWithNextindex(context, index));
        context->setCode(KSVTesselCode::Interrupted);
    }
}

void KSVTesselFoundation::preprocessNextResponse(const KSVNextResponse& reply,
                                                 KSVTesselContext& context) {
    context.addWithKey(kKSVVersionTokenKey, reply.versionToken, kKSVPipeTypeContextKey);
    // In the reply's order: where two entries have the same key, the later one wins.
    for (const KSVNextResponseInner& entry : reply.response) {
        context.addServerOutputs(entry.outputs());
    }
    // A reply without a trail leaves the local one as it is.
    if (reply.vStack) {
        context.replaceVStack(*reply.vStack);
    }
}

void KSVTesselFoundation::toastWithStatus(bool shows) {
    if (shows) {
        KSVToastView::show();
    } else {
        KSVToastView::dismiss();
    }
}

QString KSVTesselFoundation::localizedStringForKey(const QString& key) {
    return localizedString(MainBundle::resourcePath(kStringsBundleName), stringsTable(), key);
}

QString KSVTesselFoundation::stringsTablePath() {
    return MainBundle::resourcePath(joinPath(kStringsBundleName, stringsTable() + ".strings"_L1));
}

// Presents an alert and gives its answer through `AnswerOnce`, so pressing a button and the
// alert's going away afterwards count as one answer.
std::shared_ptr<PendingAlert> KSVTesselFoundation::AlertWithTitle(
    const QString& title, const QString& message, const QString& positive, const QString& negative,
    const std::shared_ptr<ViewController>& viewController,
    const AlertCompletion& completcionCallback) {
    const auto answer = std::make_shared<AnswerOnce>(completcionCallback);
    // The alert can also go without a button, with its screen or withdrawn: that is a refusal.
    const std::shared_ptr<void> whenGone(nullptr, [answer](void*) { answer->give(false); });
    const auto button = [&](bool isPositive) -> Work {
        return [answer, whenGone, isPositive] { answer->give(isPositive); };
    };
    Alert alert{title, message};
    // An empty negative text leaves an alert with the positive button alone.
    if (!negative.isEmpty()) {
        alert.buttons.push_back({negative, button(false)});
    }
    alert.buttons.push_back({positive, button(true)});
    std::shared_ptr<PendingAlert> pending;
    runOnMain([&] {
        // The last argument is the refusal again, the same work as the negative button's.
        pending = presentAlertInTurn(controllerOrRoot(viewController), alert, button(false));
    });
    return pending;
}

void KSVTesselFoundation::dismissWaitingViews() {
    runOnMain([this] {
        toastWithStatus(false);
        // Empties the member before withdrawing, since the withdrawal counts as a refusal and its
        // callback resets `retryAlert_` too. The local copy keeps the alert alive meanwhile.
        if (const auto alert = std::exchange(retryAlert_, {})) {
            alert->withdraw();
        }
    });
}

} // namespace kestova
