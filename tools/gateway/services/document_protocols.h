#pragma once

#include "gateway/blob.h"
#include "gateway/services/identity_service.h"

#include <nlohmann/json.hpp>

namespace kestova::gateway {

inline constexpr char kIdentityCardType[] = "00000001001";
inline constexpr char kPassportType[] = "00000001003";

enum class Document {
    /// The front, and then the back.
    IdentityCard,
    /// The page with the portrait.
    Passport,
};

enum class CaptureMode { Photograph = 0, ScanWithConfirm = 1, Tracking = 2, FramedTracking = 3 };

/// An "ioscfg" to start from. The sample pictures pass it on a screen of the default width, the
/// card's front also as a passport.
nlohmann::json documentConfig(Document document, CaptureMode mode);

/// The protocol of that configuration, with `changes` merged into it as a JSON merge patch.
Protocol documentProtocol(Document document, CaptureMode mode, const std::string& changes = "{}");

/// Whether `blob` holds a page of `protocol` that is not its last.
bool hasFurtherPage(const Protocol& protocol, const Blob& blob);

} // namespace kestova::gateway
