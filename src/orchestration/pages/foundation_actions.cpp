// The actions with which the pages of a flow reach its context and its services.

#include "core/settings/device_info.h"
#include "core/settings/mutable_setting.h"
#include "orchestration/flow/foundation.h"
#include "orchestration/pages/page_call.h"
#include "orchestration/pages/page_requests.h"
#include "platform/storage/files.h"

#include <algorithm>
#include <array>

namespace kestova {
namespace {

constexpr qint64 kDefaultEnvironment = KestovaMutableSetting::kTestEnvironment;

struct Call {
    const QVariantMap& data;
    const QVariantMap& bridgeContext;
    const JsApiCallback& reply;
    const std::shared_ptr<KSVTesselContext> run;

    std::optional<QString> text(QLatin1StringView key) const { return textValue(data.value(key)); }
    std::optional<QString> outcome() const { return text("type"_L1); }
    std::optional<QString> key() const { return text("key"_L1); }
};

void logging(const Call& call) {
    logForPage(call.data);
    call.reply({});
}

void sendRpc(const Call& call) {
    if (!call.outcome()) {
        return call.reply(QVariantMap());
    }
    const qint64 index = call.run->currentTask().indexFor(*call.outcome());
    KSVTesselFoundation::sharedInstance().sendRPCUnderToast(
        KSVTesselFoundation::buildRequestWithNextindex(call.run, index), nextReplyTo(call.reply));
}

void showAlert(const Call& call) {
    showAlertForPage(call.data, call.bridgeContext, call.reply);
}

void showLoadingDialog(const Call&) {
    KSVTesselFoundation::toastWithStatus(true);
}

void hideLoadingDialog(const Call&) {
    KSVTesselFoundation::toastWithStatus(false);
}

void needRpc(const Call& call) {
    QVariantMap reply;
    if (const auto outcome = call.outcome()) {
        reply.insert(u"needRpc"_s, call.run->needRPC(call.run->currentTask().indexFor(*outcome)));
    }
    call.reply(reply);
}

void query(const Call& call) {
    const QVariant value = call.key() ? call.run->queryWithKey(*call.key()) : QVariant();
    // The stores also hold what a page cannot be given, such as view controllers.
    const bool isFound = value.isValid() && toJson(value);
    call.reply(isFound ? QVariantMap{{u"value"_s, value}} : QVariantMap());
}

void add(const Call& call) {
    const QVariant value = call.data.value("value"_L1);
    const auto pipeType = call.text("pipeType"_L1);
    if (!call.key() || !value.isValid() || !pipeType) {
        return;
    }
    // That key chooses the folder that pages may read.
    if (call.key() != kKSVH5OfflinePackage) {
        call.run->addWithKey(*call.key(), value, *pipeType);
    }
    call.reply(QVariantMap());
}

void remove(const Call& call) {
    if (const auto key = call.key()) {
        call.run->deleteWithKey(*key);
        call.reply(QVariantMap());
    }
}

void getInputParams(const Call& call) {
    call.reply(call.run->getInputParamForTask(call.run->getCurrentTaskIndex()));
}

void getOutputParams(const Call& call) {
    const auto outcome = call.outcome();
    call.reply(outcome ? call.run->getOutputParamForTask(call.run->getCurrentTaskIndex(), *outcome)
                       : QVariantMap());
}

void getLanguage(const Call& call) {
    call.reply(QVariantMap{{u"language"_s, NVXDeviceInfo::getInstance().languageName()}});
}

void getFEUIConfig(const Call& call) {
    const auto text =
        readFile(joinPath(KestovaMutableSetting::getInstance().getMosaic(), u"feuiconfig.json"_s));
    call.reply(text ? parseJson(*text).value_or(QVariant()) : QVariantMap());
}

void httpRequest(const Call& call) {
    page_requests::sendHttpRequest(call.data.value("data"_L1), textMember(call.data, "url"_L1),
                                   integerValue(call.data.value("env"_L1, kDefaultEnvironment)),
                                   true, call.reply);
}

void plainTextHttpRequest(const Call& call) {
    page_requests::sendHttpRequest(call.data.value("data"_L1), textMember(call.data, "url"_L1),
                                   kDefaultEnvironment, false, call.reply);
}

struct Action {
    QLatin1StringView name;
    void (*perform)(const Call&);
};

constexpr auto kActions = std::to_array<Action>({
    {"logging"_L1, logging},
    {"sendRpc"_L1, sendRpc},
    {"showAlert"_L1, showAlert},
    {"showLoadingDialog"_L1, showLoadingDialog},
    {"hideLoadingDialog"_L1, hideLoadingDialog},
    {"needRpc"_L1, needRpc},
    {"query"_L1, query},
    {"add"_L1, add},
    {"delete"_L1, remove},
    {"getInputParams"_L1, getInputParams},
    {"getOutputParams"_L1, getOutputParams},
    {"getLanguage"_L1, getLanguage},
    {"getFEUIConfig"_L1, getFEUIConfig},
    {"httpRequest"_L1, httpRequest},
    {"plainTextHttpRequest"_L1, plainTextHttpRequest},
});

} // namespace

void KSVTesselFoundation::handler(const QVariantMap& data, const QVariantMap& context,
                                  const JsApiCallback& callback) {
    const QString name = actionOf(data);
    const auto action =
        std::ranges::find_if(kActions, [&](const Action& each) { return each.name == name; });
    if (action == kActions.end()) {
        callback(QVariantMap{{u"error"_s, u"unsupported action"_s}});
    } else {
        action->perform({data, context, callback, this->context()});
    }
}

} // namespace kestova
