#pragma once

#include "platform/runtime/threads/work.h"

namespace kestova {

bool isMainThread();

/// Queues `work` for the main thread, behind everything queued before. Work that is still queued
/// when the application object goes away is dropped.
void postToMain(Work work);

/// Runs `work` on the main thread and returns after it: at once when already there. The caller must
/// hold no lock that the main thread may want.
void runOnMain(const Work& work);

/// Runs `work` at once on the main thread, and queues it from any other. Never waits.
void runOnMainSoon(Work work);

} // namespace kestova
