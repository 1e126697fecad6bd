#pragma once

/// Marks what the shared library offers to a host. Everything else is hidden.
#define KESTOVA_EXPORT __attribute__((visibility("default")))
