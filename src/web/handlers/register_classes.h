#pragma once

namespace kestova::web {

/// Enters the container's own JS API handlers into the class registry, once.
void registerClasses();

} // namespace kestova::web
