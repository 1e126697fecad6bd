#pragma once

namespace kestova::document {

// The loading toast, which the document flow finds by its class name. While no class of that name
// is registered, nothing is shown. Any thread, as the toast's own operations.

void showToast();
void dismissToast();

} // namespace kestova::document
