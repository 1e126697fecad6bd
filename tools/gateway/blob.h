#pragma once

#include "gateway/keys.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestova::gateway {

struct Point {
    std::int64_t x = 0;
    std::int64_t y = 0;

    bool operator==(const Point&) const = default;
};

struct Rect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    bool operator==(const Rect&) const = default;
};

struct FaceInfo {
    Rect rect;
    std::vector<Point> points;
    std::string confidence;
    float quality = 0;
};

struct DocInfo {
    std::string docType;
    std::int64_t pageNo = 0;
    std::vector<Point> region;
    Rect faceRect;
};

/// A picture, a movie or a side file.
struct Element {
    std::string type;
    std::string subType;
    std::uint32_t idx = 0;
    std::string version;
    /// In the clear, also where the client encrypted a picture on its own.
    std::string content;
    bool wasEncrypted = false;
    std::vector<FaceInfo> faceInfos;
    DocInfo docInfo;

    bool isPicture() const;
};

/// What one capture uploaded.
struct Blob {
    std::string version;
    std::string type;
    /// "normal", "ASYNC_UPLOAD" or "monitor".
    std::string invtpType;
    std::string ruxToken;
    int serialize = 0;
    /// JSON texts.
    std::string scoreStr;
    std::string collectInfoStr;
    std::string extInfoStr;

    std::string blobVersion;
    std::vector<Element> elements;
    KeyName key = KeyName::Online;
};

/// Absent when the key does not unwrap, or the content is no blob under it.
std::optional<Blob> openBlob(const Keys& keys, std::string_view content,
                             std::string_view wrappedKey);

/// The same for the two inside an upload envelope.
std::optional<Blob> openUploadEnvelope(const Keys& keys, const std::string& envelope);

/// Writes each element's content to a file of its own, and all else to "meta.json".
void saveBlob(const Blob& blob, const std::filesystem::path& folder);

} // namespace kestova::gateway
