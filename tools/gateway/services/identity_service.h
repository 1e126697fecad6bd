#pragma once

#include "gateway/blob.h"
#include "gateway/gateway.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestova::gateway {

inline constexpr char kStandardInit[] = "kestova.qid.dispatch.init.pb";
inline constexpr char kStandardValidate[] = "kestova.qid.dispatch.validate.pb";
inline constexpr char kFastInit[] = "com.kestova.khub.qid.init.json";
inline constexpr char kFastValidate[] = "com.kestova.khub.qid.verify.pb.v2";

using Parameters = std::map<std::string, std::string>;

/// Tells a client which capture to run, and how.
struct Protocol {
    static constexpr int kFaceType = 100;
    static constexpr int kDocumentType = 110;
    static constexpr int kBlinkUi = 992;
    static constexpr int kMultiActionUi = 994;

    int type = kFaceType;
    /// JSON text. Its "env" chooses the signing key: online for 0 or none, else test.
    std::string ioscfg = "{}";
    std::string token = "development-token";
    int sampleMode = 0;

    /// A capture that asks for a blink or, with `kMultiActionUi`, for a row of actions. `ioscfg` is
    /// a JSON merge patch of its settings.
    static Protocol face(int ui, const std::string& ioscfg = "{}");
    static Protocol document(const std::string& ioscfg = "{}");

    /// The unsigned form in which a verdict names the next capture.
    std::string toJson() const;
};

/// The answer to an init request.
struct Offer {
    static constexpr int kAccepted = 100;
    static constexpr int kRefused = 200;

    Protocol protocol;
    std::int64_t retCode = kAccepted;
    Parameters extParams;
    std::string retCodeSub;
    std::string retMessageSub;
    /// Changes one byte of the protocol after it is signed.
    bool isTampered = false;
};

/// The answer to an upload. A session in standard mode ends by the validation code; in the fast
/// modes the capture flow acts on the product code.
struct Verdict {
    int validationRetCode = 0;
    int productRetCode = 0;
    Parameters extParams;
    std::string retCodeSub;
    std::string retMessageSub;
    std::optional<Protocol> nextProtocol;

    static Verdict pass() { return {1000, 1001}; }
    static Verdict fail() { return {2006, 2001}; }
    /// The capture was not good enough.
    static Verdict retry() { return {3001, 2002}; }
    /// This page of the document is accepted, and another is wanted.
    static Verdict nextPage() { return {3001, 1002}; }
    static Verdict restartWith(Protocol protocol) {
        return {.validationRetCode = 3002, .nextProtocol = std::move(protocol)};
    }
};

struct InitRequest {
    std::string qidId;
    std::string bizData;
    /// JSON text.
    std::string metaInfo;
};

struct Upload {
    std::string qidId;
    std::string qidData;
    /// Absent when `qidData` holds none that opens.
    std::optional<Blob> blob;

    /// False for what a client sends on the side: monitor pictures, failed attempts and envelopes
    /// without content. Those use up no verdict.
    bool awaitsVerdict = true;
};

/// The four identity operations. It judges nobody: every upload that opens gets the verdict that
/// was scripted, and any other fails. Copies share one state, and are safe on any thread.
class IdentityService {
public:
    /// Adds the operations to `gateway`.
    explicit IdentityService(Gateway& gateway);

    void setOffer(Offer offer);

    /// Queued verdicts are given one each, in order; after them the default, at first a pass.
    /// A default pass asks for the next page of a document until it has had the last.
    void queueVerdict(Verdict verdict);
    void setDefaultVerdict(Verdict verdict);

    // The encoded replies, for operations that carry identity messages inside their own.

    std::string initResponse(const std::string& qidId) const;
    std::string initResponse(const std::string& qidId, const Offer& offer) const;
    /// Records the upload. Throws a Refusal when `validateRequest` does not decode.
    std::string validate(const std::string& validateRequest) const;

    std::vector<InitRequest> inits() const;
    std::vector<Upload> uploads() const;

private:
    struct State;

    std::string init(const std::string& initRequest) const;
    Verdict judge(const Upload& upload) const;

    std::shared_ptr<State> state_;
};

} // namespace kestova::gateway
