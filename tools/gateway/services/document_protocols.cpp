#include "gateway/services/document_protocols.h"

namespace kestova::gateway {
namespace {

using nlohmann::json;

/// How long the document must be held well before it is captured.
constexpr int kHoldMs = 500;

json edgeScan() {
    return {{"subType", "docimage"}, {"boundaryThreshold", 0.6}, {"thickness", 15},
            {"faceThreshold", 30},   {"stackTime", kHoldMs},     {"show", true}};
}

/// The portrait tells the sides apart, so that a card left lying is not captured twice.
json trackingScan(bool hasPortrait) {
    return {{"subType", "docimage"}, {"checkFace", hasPortrait ? 1 : 0}, {"stackTime", kHoldMs}};
}

/// Distance is measured within the frame, which the document is to fill.
json framedScan(bool hasPortrait) {
    json scan = trackingScan(hasPortrait);
    scan.update({{"distanceMin", -0.45}, {"distanceMax", 0.1}});
    return scan;
}

json page(const char* docType, int pageNo, CaptureMode mode) {
    const bool hasPortrait = pageNo == 1;
    json page{{"coll", {{"docType", docType}, {"pageNo", pageNo}, {"retryLimit", 2}}}};
    if (mode == CaptureMode::ScanWithConfirm) {
        page["scanAlgorithm"].push_back(edgeScan());
    } else if (mode == CaptureMode::Tracking) {
        page["scanAlgorithm"].push_back(trackingScan(hasPortrait));
    } else if (mode == CaptureMode::FramedTracking) {
        page["scanAlgorithm"].push_back(framedScan(hasPortrait));
    }
    if (mode == CaptureMode::ScanWithConfirm && hasPortrait) {
        page["coll"]["icons"] =
            json::parse(R"([{"data": "people", "x": 0.05, "y": 0.26, "w": 0.28, "h": 0.54}])");
    }
    return page;
}

json at(const json& value, const std::string& path) {
    const json::json_pointer pointer(path);
    return value.contains(pointer) ? value[pointer] : json();
}

} // namespace

json documentConfig(Document document, CaptureMode mode) {
    const json pages =
        document == Document::Passport
            ? json::array({page(kPassportType, 1, mode)})
            : json::array({page(kIdentityCardType, 1, mode), page(kIdentityCardType, 2, mode)});
    return {{"captureMode", static_cast<int>(mode)},
            {"modules", pages},
            {"ratio", 0.8},
            {"sceneCode", "development"},
            {"showPowerByKestova", 1}};
}

Protocol documentProtocol(Document document, CaptureMode mode, const std::string& changes) {
    json config = documentConfig(document, mode);
    config.merge_patch(json::parse(changes));
    return Protocol::document(config.dump());
}

bool hasFurtherPage(const Protocol& protocol, const Blob& blob) {
    const json pages = at(json::parse(protocol.ioscfg, nullptr, false), "/modules");
    if (protocol.type != Protocol::kDocumentType || !pages.is_array() || blob.elements.empty()) {
        return false;
    }
    const DocInfo& uploaded = blob.elements.front().docInfo;
    for (std::size_t index = 0; index + 1 < pages.size(); ++index) {
        if (at(pages[index], "/coll/docType") == uploaded.docType &&
            at(pages[index], "/coll/pageNo") == uploaded.pageNo) {
            return true;
        }
    }
    return false;
}

} // namespace kestova::gateway
