#pragma once

namespace kestova::identity {

/// Makes the capture flows known to the engine. Only the first call does anything.
void registerClasses();

} // namespace kestova::identity
