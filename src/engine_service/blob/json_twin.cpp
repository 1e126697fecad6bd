// The JSON form of an upload blob, which pages get in place of protobuf.

#include "core/util/json_mapping.h"
#include "engine_service/blob/blob_records.h"

namespace kestova {
namespace {

// Null marks a type without a field table. Each specialisation pairs JSON names with member
// pointers, and a member that is left out of its table is silently missing from the JSON.
template <class Record>
constexpr auto kFields = nullptr;

template <>
constexpr auto kFields<LynraPoint> =
    std::tuple{field("x", &LynraPoint::x), field("y", &LynraPoint::y)};

template <>
constexpr auto kFields<LynraRect> =
    std::tuple{field("left", &LynraRect::left), field("top", &LynraRect::top),
               field("right", &LynraRect::right), field("bottom", &LynraRect::bottom)};

template <>
constexpr auto kFields<LynraFaceInfo> = std::tuple{field("rect", &LynraFaceInfo::rect),
                                                   field("points", &LynraFaceInfo::points),
                                                   field("confidence", &LynraFaceInfo::confidence),
                                                   field("quality", &LynraFaceInfo::quality),
                                                   field("feature", &LynraFaceInfo::feature),
                                                   field("feaVersion", &LynraFaceInfo::feaVersion)};

template <>
constexpr auto kFields<LynraDocFieldInfo> =
    std::tuple{field("name", &LynraDocFieldInfo::name), field("value", &LynraDocFieldInfo::value),
               field("feature", &LynraDocFieldInfo::feature),
               field("feaVersion", &LynraDocFieldInfo::feaVersion)};

template <>
constexpr auto kFields<LynraDocInfo> =
    std::tuple{field("docType", &LynraDocInfo::docType), field("pageNo", &LynraDocInfo::pageNo),
               field("region", &LynraDocInfo::region), field("fields", &LynraDocInfo::fields),
               field("faceRect", &LynraDocInfo::faceRect)};

// `content` is a byte array and is written as text, so binary data must be put into a text form
// such as Base64 before it gets here.
template <>
constexpr auto kFields<LynraBlobElem> = std::tuple{
    field("type", &LynraBlobElem::type),       field("subType", &LynraBlobElem::subType),
    field("idx", &LynraBlobElem::idx),         field("version", &LynraBlobElem::version),
    field("content", &LynraBlobElem::content), field("faceInfos", &LynraBlobElem::faceInfos),
    field("docInfo", &LynraBlobElem::docInfo)};

template <>
constexpr auto kFields<LynraBlob> = std::tuple{field("blobVersion", &LynraBlob::blobVersion),
                                               field("blobElem", &LynraBlob::blobElem)};

template <>
constexpr auto kFields<LynraMeta> = std::tuple{field("version", &LynraMeta::version),
                                               field("type", &LynraMeta::type),
                                               field("scoreStr", &LynraMeta::scoreStr),
                                               field("collectInfoStr", &LynraMeta::collectInfoStr),
                                               field("invtpType", &LynraMeta::invtpType),
                                               field("ruxToken", &LynraMeta::ruxToken),
                                               field("extInfoStr", &LynraMeta::extInfoStr),
                                               field("serialize", &LynraMeta::serialize)};

template <>
constexpr auto kFields<LynraUploadContent> =
    std::tuple{field("meta", &LynraUploadContent::meta), field("blob", &LynraUploadContent::blob)};

// The table variable is constexpr and its type therefore const; `is_null_pointer` ignores that, so
// the test still recognises the null default.
template <class T>
constexpr bool kIsRecord = !std::is_null_pointer_v<decltype(kFields<T>)>;

// Declared ahead because the overloads for optionals and vectors call it on their contents. For a
// plain type such as `float`, lookup at instantiation would not find a later declaration.
template <class T>
QVariant idFromObject(const T& value);

// As a non-template it is preferred to the general template for byte arrays. Bytes that are not
// valid UTF-8 do not survive the conversion.
QVariant idFromObject(const QByteArray& text) {
    return QString::fromUtf8(text);
}

// An absent value becomes a variant holding nullptr, so its key stays in the dictionary and a
// record has the same keys whatever is set.
template <class T>
QVariant idFromObject(const std::optional<T>& value) {
    return value ? idFromObject(*value) : QVariant::fromValue(nullptr);
}

// Items keep their order, and each is converted by its own type: a vector of two points becomes a
// list of two dictionaries. An empty vector gives an empty list, not null.
template <class T>
QVariant idFromObject(const std::vector<T>& values) {
    QVariantList list;
    for (const T& value : values) {
        list.append(idFromObject(value));
    }
    return list;
}

// `std::apply` unpacks the field table into the arguments of `entries`, which makes one map entry
// from each. A point with x 3 and y 4 gives {"x": 3, "y": 4}. QVariantMap sorts by key, so a
// rectangle comes out as bottom, left, right, top, whatever the order of its table.
template <class Record>
QVariantMap toDictionary(const Record& record) {
    const auto entries = [&](const auto&... fields) {
        return QVariantMap{{fields.name, idFromObject(record.*fields.member)}...};
    };
    return std::apply(entries, kFields<Record>);
}

template <class T>
QVariant idFromObject(const T& value) {
    // The branch must be chosen at compile time, since `toDictionary` cannot be instantiated with
    // a null table. Plain values end the recursion that runs through nested records.
    if constexpr (kIsRecord<T>) {
        return toDictionary(value);
    } else {
        return value;
    }
}

} // namespace

// The walk starts at the whole content and reaches the metadata, the elements and their face and
// document details through the tables. An absent result can come only from `toJson`.
std::optional<QByteArray> LynraUploadContent::uploadData() const {
    return toJson(toDictionary(*this));
}

// Absence is passed on, so a caller can tell a failed conversion from an empty text.
std::optional<QString> LynraUploadContent::uploadString() const {
    const auto json = uploadData();
    return json ? std::optional(QString::fromUtf8(*json)) : std::nullopt;
}

} // namespace kestova
