#pragma once

namespace kestova::document {

/// Enters the document factor, its tasks and its views in the class registry.
void registerClasses();

} // namespace kestova::document
