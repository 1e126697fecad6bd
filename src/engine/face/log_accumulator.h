#pragma once

#include "engine/records/face_records.h"
#include "engine/support/attribute_log.h"

#include <string>

namespace kestova {

/// The face engine's attribute log.
class LogAccumulator : public AttributeLog {
public:
    static std::string getLogKeys();

    void accumulate(const LYFaceAttr& attr);
};

} // namespace kestova
