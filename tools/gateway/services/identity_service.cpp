#include "gateway/services/identity_service.h"

#include "envelope.pb.h"
#include "gateway/codecs.h"
#include "gateway/files.h"
#include "gateway/services/document_protocols.h"
#include "identity.pb.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <deque>
#include <mutex>

namespace kestova::gateway {
namespace {

using nlohmann::json;

KeyName signingKeyFor(const Protocol& protocol) {
    const json config = json::parse(protocol.ioscfg, nullptr, false);
    const json env = config.contains("env") ? config["env"] : json(0);
    const bool isOnline =
        env.is_string() ? std::atoi(env.get<std::string>().c_str()) == 0 : env == 0;
    return isOnline ? KeyName::Online : KeyName::Test;
}

std::string signedProtocol(const Offer& offer, const Keys& keys) {
    wire::ProtocolContent content;
    content.set_token(offer.protocol.token);
    content.set_type(offer.protocol.type);
    content.set_sample_mode(offer.protocol.sampleMode);
    content.set_ioscfg(offer.protocol.ioscfg);

    wire::SignedProtocol protocol;
    protocol.set_sign(keys[signingKeyFor(offer.protocol)].sign(content.SerializeAsString()));
    if (offer.isTampered) {
        content.set_sample_mode(content.sample_mode() ^ 1);
    }
    protocol.set_content(content.SerializeAsString());
    return protocol.SerializeAsString();
}

void fill(google::protobuf::RepeatedPtrField<wire::Entry>& entries, const Parameters& parameters) {
    for (const auto& [key, value] : parameters) {
        wire::Entry& entry = *entries.Add();
        entry.set_key(key);
        entry.set_value(value);
    }
}

std::string encode(const Verdict& verdict) {
    wire::ValidateResponse response;
    response.set_validation_ret_code(verdict.validationRetCode);
    response.set_product_ret_code(verdict.productRetCode);
    response.set_ret_code_sub(verdict.retCodeSub);
    response.set_ret_message_sub(verdict.retMessageSub);
    fill(*response.mutable_ext_params()->mutable_entries(), verdict.extParams);
    if (verdict.nextProtocol) {
        response.set_has_next(true);
        response.set_next_protocol(verdict.nextProtocol->toJson());
    }
    return response.SerializeAsString();
}

Upload open(const wire::ValidateRequest& request, const Keys& keys) {
    Upload upload{request.qid_id(), request.qid_data(),
                  openUploadEnvelope(keys, request.qid_data())};
    if (upload.blob) {
        upload.awaitsVerdict =
            upload.blob->invtpType != "monitor" && upload.blob->invtpType != "ASYNC_UPLOAD";
    } else if (wire::UploadEnvelope envelope; envelope.ParseFromString(upload.qidData)) {
        upload.awaitsVerdict = !envelope.has_content() || !envelope.content().empty();
    }
    return upload;
}

// Both flows ask for the anti-spoof score at the finish, with a threshold, as a real server does.
constexpr char kBlinkSettings[] = R"({
    "upload": {"upload_compress_rate": "0.8", "desiredWidth": 480, "collection": ["Pano"]},
    "algorithm": {
        "liveness_combination": ["PrismLiveness", "kfaceBlinkLiveness"],
        "threshold": {"PrismLiveness": [0.5]}
    }
})";

// The actions come in the order in which the sample clip performs them.
constexpr char kMultiActionSettings[] = R"({
    "coll": {"time": 60},
    "upload": {"upload_compress_rate": "0.8", "desiredWidth": 480, "collection": ["Pano"]},
    "algorithm": {
        "liveness_combination": ["PrismLiveness"],
        "threshold": {"PrismLiveness": [0.5]},
        "liveness_action_combination": [
            {"index": 0, "name": "Blink"},
            {"index": 1, "name": "MouthOpen"},
            {"index": 2, "name": "HeadMove", "config": {"headMove_orientation": 9}},
            {"index": 3, "name": "Glimra", "config": {"color_seq": [9, 20, 25, 2]}}
        ],
        "data_collection": ["camera_params"]
    }
})";

} // namespace

Protocol Protocol::face(int ui, const std::string& ioscfg) {
    json config = json::parse(ui == kMultiActionUi ? kMultiActionSettings : kBlinkSettings);
    // The client's own limit takes dark skin for a dark room.
    config["algorithm"]["pose_light"] = "0.2";
    config.merge_patch(json::parse(ioscfg));
    config["ui"] = ui;
    return {kFaceType, config.dump()};
}

Protocol Protocol::document(const std::string& ioscfg) {
    return {kDocumentType, ioscfg};
}

std::string Protocol::toJson() const {
    const json content{
        {"token", token}, {"type", type}, {"sampleMode", sampleMode}, {"ioscfg", ioscfg}};
    return json{{"sign", ""}, {"content", content.dump()}}.dump();
}

struct IdentityService::State {
    const Keys keys;
    const std::filesystem::path saveFolder;

    std::mutex mutex;
    Offer offer;
    /// What each session was told to capture.
    std::map<std::string, Protocol> protocols;
    std::deque<Verdict> verdicts;
    Verdict defaultVerdict = Verdict::pass();
    std::vector<InitRequest> inits;
    std::vector<Upload> uploads;
};

IdentityService::IdentityService(Gateway& gateway)
    : state_(new State{gateway.keys(), gateway.options().saveFolder}) {
    for (const char* name : {kStandardInit, kFastInit}) {
        gateway.serveOperation(name, [*this](const Call& call) { return init(call.payload); });
    }
    for (const char* name : {kStandardValidate, kFastValidate}) {
        gateway.serveOperation(name, [*this](const Call& call) { return validate(call.payload); });
    }
}

void IdentityService::setOffer(Offer offer) {
    const std::lock_guard lock(state_->mutex);
    state_->offer = std::move(offer);
}

void IdentityService::queueVerdict(Verdict verdict) {
    const std::lock_guard lock(state_->mutex);
    state_->verdicts.push_back(std::move(verdict));
}

void IdentityService::setDefaultVerdict(Verdict verdict) {
    const std::lock_guard lock(state_->mutex);
    state_->defaultVerdict = std::move(verdict);
}

std::string IdentityService::initResponse(const std::string& qidId) const {
    std::unique_lock lock(state_->mutex);
    const Offer offer = state_->offer;
    lock.unlock();
    return initResponse(qidId, offer);
}

std::string IdentityService::initResponse(const std::string& qidId, const Offer& offer) const {
    wire::InitResponse response;
    response.set_ret_code(offer.retCode);
    response.set_qid_id(qidId);
    response.set_ret_code_sub(offer.retCodeSub);
    response.set_ret_message_sub(offer.retMessageSub);
    fill(*response.mutable_ext_params(), offer.extParams);
    if (offer.retCode == Offer::kAccepted) {
        response.set_protocol(toBase64(signedProtocol(offer, state_->keys)));
    }
    const std::lock_guard lock(state_->mutex);
    state_->protocols[qidId] = offer.protocol;
    return response.SerializeAsString();
}

std::string IdentityService::init(const std::string& initRequest) const {
    wire::InitRequest request;
    if (!request.ParseFromString(initRequest)) {
        throw Refusal();
    }
    std::string response = initResponse(request.qid_id());
    const std::lock_guard lock(state_->mutex);
    state_->inits.push_back({request.qid_id(), request.biz_data(), request.meta_info()});
    return response;
}

std::string IdentityService::validate(const std::string& validateRequest) const {
    wire::ValidateRequest request;
    if (!request.ParseFromString(validateRequest)) {
        throw Refusal();
    }
    const Upload upload = open(request, state_->keys);

    const std::lock_guard lock(state_->mutex);
    state_->uploads.push_back(upload);
    if (upload.blob && !state_->saveFolder.empty()) {
        const std::string name =
            std::to_string(state_->uploads.size()) + '-' + asFileName(upload.qidId);
        saveBlob(*upload.blob, state_->saveFolder / name);
    }
    return encode(judge(upload));
}

/// Under the lock.
Verdict IdentityService::judge(const Upload& upload) const {
    if (!upload.awaitsVerdict) {
        return Verdict::pass();
    }
    if (!upload.blob && !upload.qidData.empty()) {
        Verdict verdict = Verdict::fail();
        verdict.retMessageSub = "the upload does not open";
        return verdict;
    }
    if (state_->verdicts.empty()) {
        const bool isPass = state_->defaultVerdict.productRetCode == Verdict::pass().productRetCode;
        const bool wantsMore =
            isPass && upload.blob && hasFurtherPage(state_->protocols[upload.qidId], *upload.blob);
        return wantsMore ? Verdict::nextPage() : state_->defaultVerdict;
    }
    Verdict verdict = std::move(state_->verdicts.front());
    state_->verdicts.pop_front();
    return verdict;
}

std::vector<InitRequest> IdentityService::inits() const {
    const std::lock_guard lock(state_->mutex);
    return state_->inits;
}

std::vector<Upload> IdentityService::uploads() const {
    const std::lock_guard lock(state_->mutex);
    return state_->uploads;
}

} // namespace kestova::gateway
