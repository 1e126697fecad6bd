#include "kestova/tessel_facade.h"
#include "platform/runtime/values.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kCodeKey{"code"};
constexpr QLatin1StringView kSubCodeKey{"subCode"};
constexpr QLatin1StringView kResultKey{"result"};
constexpr QLatin1StringView kExtInfoKey{"extInfo"};

std::optional<qint64> codeForPages(KSVTesselCode code) {
    switch (code) {
    case KSVTesselCode::Success:
    case KSVTesselCode::Interrupted:
    case KSVTesselCode::Failure:
    case KSVTesselCode::Pending:
        return static_cast<qint64>(code);
    case KSVTesselCode::OtherFailure:
        return static_cast<qint64>(KSVTesselCode::Failure);
    }
    return std::nullopt;
}

} // namespace

QVariantMap KSVTesselResponse::toDict() const {
    QVariantMap dictionary{{kSubCodeKey, subCode}, {kResultKey, result}, {kExtInfoKey, extInfo}};
    insertIfPresent(dictionary, kCodeKey, codeForPages(code));
    return dictionary;
}

KSVTesselResponse KSVTesselResponse::fromDict(const QVariantMap& dictionary) {
    return {.code = static_cast<KSVTesselCode>(integerValue(dictionary.value(kCodeKey))),
            .subCode = dictionary.value(kSubCodeKey).toString(),
            .result = dictionary.value(kResultKey).toString(),
            .extInfo = dictionary.value(kExtInfoKey).toMap()};
}

} // namespace kestova
