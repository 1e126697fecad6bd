#include "engine/support/attribute_log.h"

#include "engine/support/text.h"

#include <algorithm>

namespace kestova {

void AttributeLog::addLine(std::initializer_list<int> integers, std::span<const float> values) {
    std::string line;
    for (const int integer : integers) {
        line += concat(integer, ",");
    }
    for (const float value : values) {
        line += concat(formatFixed(value, 2), ",");
    }
    line.back() = ';';
    log_.insert(0, line);
    log_.resize(std::min(log_.size(), kMaxLength));
}

} // namespace kestova
