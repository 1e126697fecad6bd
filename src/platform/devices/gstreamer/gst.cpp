#include "platform/devices/gstreamer/gst.h"

#include <QtGlobal>

#include <mutex>

namespace kestova::gst {

bool initialize() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        started = gst_init_check(nullptr, nullptr, &error);
        if (!started) {
            qWarning("GStreamer did not start: %s", error ? error->message : "no reason given");
            g_clear_error(&error);
        }
    });
    return started;
}

} // namespace kestova::gst
