#pragma once

#include <string_view>

namespace kestova {

/// Writes one diagnostic line of the face library or the card detector to standard output.
void trace(std::string_view line);

/// On unless switched off, for instance by a program whose standard output is data. Any thread.
void setTraceEnabled(bool enabled);

} // namespace kestova
