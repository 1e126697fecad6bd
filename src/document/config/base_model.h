#pragma once

#include "core/util/json_mapping.h"

#include <optional>

namespace kestova {

/// The JSON forms of a document configuration record, which declares its `fields()`. A key that is
/// missing, null, of another JSON type or of no use to its field leaves the field empty; defaults
/// belong to the readers.
template <class Model>
struct OstraKDocBaseModel {
    /// A text where a number belongs must not stand for 0, nor pass a default by.
    static constexpr JsonTypes kJsonTypes = JsonTypes::Exact;

    static Model defaultModel() { return {}; }
    static Model modelFromDict(const QVariantMap& dictionary) {
        return NVXLoadFromDict<Model>(dictionary);
    }
    static Model modelFromJson(const QString& json) { return *NVXLoadFromJSON<Model>(json); }

    // Both leave out what is absent.

    QVariantMap modelDictionary() const { return NVXToDict(model(), true); }
    std::optional<QString> modelJson() const {
        return classObjectToJSONWithTolerateNilChoice(model(), true);
    }

private:
    const Model& model() const { return static_cast<const Model&>(*this); }
};

} // namespace kestova
