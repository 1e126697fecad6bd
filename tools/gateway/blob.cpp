#include "gateway/blob.h"

#include "blob.pb.h"
#include "envelope.pb.h"
#include "gateway/files.h"

#include <nlohmann/json.hpp>

namespace kestova::gateway {

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Point, x, y)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Rect, left, top, right, bottom)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(FaceInfo, rect, points, confidence, quality)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(DocInfo, docType, pageNo, region, faceRect)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Element, type, subType, idx, version, faceInfos, docInfo)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Blob, version, type, invtpType, ruxToken, serialize, scoreStr,
                                   collectInfoStr, extInfoStr, blobVersion, elements)

namespace {

bool isJpeg(std::string_view bytes) {
    return bytes.starts_with("\xFF\xD8\xFF");
}

Rect convert(const wire::Rect& rect) {
    return {rect.left(), rect.top(), rect.right(), rect.bottom()};
}

std::vector<Point> convert(const google::protobuf::RepeatedPtrField<wire::Point>& source) {
    std::vector<Point> points;
    for (const wire::Point& point : source) {
        points.push_back({point.x(), point.y()});
    }
    return points;
}

Element convert(const wire::Element& source, const AesKey& key) {
    const wire::DocInfo& doc = source.docinfo();
    Element element{
        .type = source.type(),
        .subType = source.subtype(),
        .idx = source.idx(),
        .version = source.version(),
        .content = source.content(),
        .docInfo = {doc.doctype(), doc.pageno(), convert(doc.region()), convert(doc.facerect())}};
    for (const wire::FaceInfo& face : source.faceinfos()) {
        element.faceInfos.push_back(
            {convert(face.rect()), convert(face.points()), face.confidence(), face.quality()});
    }
    // Nothing on the wire says whether a picture is encrypted a second time.
    if (auto inner = key.decrypt(element.content); inner && isJpeg(*inner)) {
        element.content = std::move(*inner);
        element.wasEncrypted = true;
    }
    return element;
}

std::string extensionOf(const Element& element) {
    return element.isPicture() ? ".jpg" : element.subType == "mp4Video" ? ".mp4" : ".txt";
}

} // namespace

bool Element::isPicture() const {
    return isJpeg(content);
}

std::optional<Blob> openBlob(const Keys& keys, std::string_view content,
                             std::string_view wrappedKey) {
    const auto unwrapped = keys.unwrap(wrappedKey);
    const auto plain = unwrapped ? unwrapped->key.decrypt(content) : std::nullopt;
    wire::UploadContent upload;
    if (!plain || !upload.ParseFromString(*plain)) {
        return std::nullopt;
    }
    const wire::Meta& meta = upload.meta();
    Blob blob{.version = meta.version(),
              .type = meta.type(),
              .invtpType = meta.invtptype(),
              .ruxToken = meta.ruxtoken(),
              .serialize = meta.serialize(),
              .scoreStr = meta.scorestr(),
              .collectInfoStr = meta.collectinfostr(),
              .extInfoStr = meta.extinfostr(),
              .blobVersion = upload.blob().blobversion(),
              .key = unwrapped->wrappedFor};
    for (const wire::Element& element : upload.blob().blobelem()) {
        blob.elements.push_back(convert(element, unwrapped->key));
    }
    return blob;
}

std::optional<Blob> openUploadEnvelope(const Keys& keys, const std::string& envelope) {
    wire::UploadEnvelope message;
    return message.ParseFromString(envelope)
               ? openBlob(keys, message.content(), message.wrapped_key())
               : std::nullopt;
}

void saveBlob(const Blob& blob, const std::filesystem::path& folder) {
    constexpr int kIndent = 2;
    const auto leniently = nlohmann::json::error_handler_t::replace;
    writeFile(folder / "meta.json",
              nlohmann::json(blob).dump(kIndent, ' ', false, leniently) + '\n');
    for (std::size_t index = 0; index < blob.elements.size(); ++index) {
        const Element& element = blob.elements[index];
        const std::string name = std::to_string(index) + '-' + asFileName(element.subType);
        writeFile(folder / (name + extensionOf(element)), element.content);
    }
}

} // namespace kestova::gateway
