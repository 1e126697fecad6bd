/*
 * Converts "next" messages to and from dictionaries through their field lists, and gives callers a
 * first reply entry even when the list is empty.
 */
#include "orchestration/flow/next_messages.h"

#include "core/util/utils.h"
#include "platform/runtime/literals.h"

namespace kestova {

KSVNextRequest KSVNextRequest::fromDict(const QVariantMap& dictionary) {
    return NVXLoadFromDict<KSVNextRequest>(dictionary);
}

std::optional<QVariantMap> KSVNextRequest::toDict() const {
    return NVXToDict(*this);
}

KSVNextResponseInner KSVNextResponse::firstEntry() const {
    return response.empty() ? KSVNextResponseInner() : response.front();
}

void KSVNextResponse::fromDict(const QVariantMap& dictionary) {
    NVXLoadFrom(dictionary, *this);
}

QVariantMap KSVNextResponse::toDict() const {
    QVariantMap dictionary = NVXToDict(*this, true);
    // Replaces what the mapping left under this key. A missing trail becomes an empty string, so
    // the key is present either way.
    dictionary.insert(u"vStack"_s, vStack ? NVXUtils::convertToJSONString(*vStack) : QString());
    return dictionary;
}

} // namespace kestova
