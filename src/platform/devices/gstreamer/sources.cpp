#include "platform/devices/gstreamer/sources.h"

#include "platform/runtime/literals.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <thread>

namespace kestova::gst {
namespace {

constexpr const char* kVideoSourceClass = "Video/Source";
constexpr QStringView kDefaultPipeWireSocket = u"pipewire-0";

QString textProperty(const GstStructure* properties, const char* name) {
    const char* value = properties ? gst_structure_get_string(properties, name) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

/// Where PipeWire's clients look for its socket.
QString pipeWireSocket() {
    const QString remote =
        qEnvironmentVariable("PIPEWIRE_REMOTE", kDefaultPipeWireSocket.toString());
    if (QDir::isAbsolutePath(remote)) {
        return remote;
    }
    const QString folder =
        qEnvironmentVariable("PIPEWIRE_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
    return folder.isEmpty() ? QString() : QDir(folder).filePath(remote);
}

VideoSource sourceOf(GstDevice* device) {
    const std::unique_ptr<GstStructure, decltype(&gst_structure_free)> properties(
        gst_device_get_properties(device), &gst_structure_free);
    const Caps caps(gst_device_get_caps(device));
    const Text name(gst_device_get_display_name(device));
    VideoSource source{
        .device = Device(GST_DEVICE(gst_object_ref(device)), ObjectUnref()),
        .name = QString::fromUtf8(name.get()),
        .formats = formatsOf(caps.get()),
    };
    // A V4L2 camera that PipeWire offers names its file too.
    QString path = textProperty(properties.get(), "device.path");
    if (path.isEmpty()) {
        path = textProperty(properties.get(), "api.v4l2.path");
    }
    if (!path.isEmpty()) {
        source.controlsPath = path;
    }
    const QString node = textProperty(properties.get(), "node.name");
    source.key = node.isEmpty() ? path + u'|' + source.name : node;
    return source;
}

GstDeviceMonitor* startMonitor() {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, kVideoSourceClass, nullptr);
    const bool started = gst_device_monitor_start(monitor);
    g_main_context_pop_thread_default(context);
    if (!started) {
        gst_object_unref(monitor);
        g_main_context_unref(context);
        return nullptr;
    }
    std::thread([context] { g_main_loop_run(g_main_loop_new(context, FALSE)); }).detach();
    return monitor;
}

/// A monitor that follows cameras coming and going, started on the calling thread, which then
/// hears of changes on a thread of its own. It is never stopped: PipeWire 0.3 does not survive a
/// monitor that stops while another one or a camera's stream starts. A new PipeWire session, at
/// another socket, gets a new one.
GstDeviceMonitor* runningMonitor() {
    static std::mutex mutex;
    static std::map<QString, GstDeviceMonitor*> monitors;
    const std::lock_guard lock(mutex);
    GstDeviceMonitor*& monitor = monitors[pipeWireSocket()];
    if (monitor == nullptr) {
        monitor = startMonitor();
    }
    return monitor;
}

} // namespace

bool mayHaveCameras() {
    if (!QDir(u"/dev"_s).entryList({u"video*"_s}, QDir::System).isEmpty()) {
        return true;
    }
    const QString socket = pipeWireSocket();
    return !socket.isEmpty() && QFileInfo(socket).exists();
}

std::vector<VideoSource> listVideoSources() {
    if (!initialize()) {
        return {};
    }
    GstDeviceMonitor* monitor = runningMonitor();
    if (monitor == nullptr) {
        return {};
    }
    std::vector<VideoSource> sources;
    GList* devices = gst_device_monitor_get_devices(monitor);
    for (GList* item = devices; item != nullptr; item = item->next) {
        sources.push_back(sourceOf(GST_DEVICE(item->data)));
    }
    g_list_free_full(devices, gst_object_unref);
    return sources;
}

} // namespace kestova::gst
