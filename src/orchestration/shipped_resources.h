#pragma once

namespace kestova::orchestration {

/// Warns, once for each, of the resources that the host should ship and that cannot be read: the
/// bundles, the strings tables for the current language and the model file. The flow goes on, and
/// ends where it needs what is missing. Any thread.
void checkShippedResources();

} // namespace kestova::orchestration
