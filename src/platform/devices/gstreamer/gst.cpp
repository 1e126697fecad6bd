#include "platform/devices/gstreamer/gst.h"

#include <QtGlobal>

#include <mutex>
#include <thread>

namespace kestova::gst {

bool initialize() {
    static std::once_flag once;
    static bool started = false;
    // On a thread of its own, which waits for nothing: loading the plug-ins may scan them all,
    // and leaves that thread's state behind, not the caller's.
    std::call_once(once, [] {
        std::thread([] {
            GError* error = nullptr;
            started = gst_init_check(nullptr, nullptr, &error);
            if (!started) {
                qWarning("GStreamer did not start: %s", error ? error->message : "no reason given");
                g_clear_error(&error);
            }
        }).join();
    });
    return started;
}

} // namespace kestova::gst
