#include "platform/devices/gstreamer/sources.h"

#include "platform/devices/gstreamer/pipewire_cameras.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glib-unix.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kestova::gst {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kVideoSourceClass = "Video/Source";
/// How often the socket is looked at for a PipeWire that has moved or come back.
constexpr auto kSocketPoll = 200ms;
/// How long the process's exit waits for the libraries that the directory is loading.
constexpr auto kExitWait = 2s;
constexpr QStringView kDefaultPipeWireSocket = u"pipewire-0";
/// How long a PipeWire that has just come back may take to list its cameras again, after its first
/// listing: its session manager brings them back one by one. A camera missing for longer is gone.
constexpr auto kCamerasReturn = 5s;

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

VideoSources sourcesOf(GstDeviceProvider* provider) {
    VideoSources sources;
    if (provider == nullptr) {
        return sources;
    }
    GList* devices = gst_device_provider_get_devices(provider);
    for (GList* item = devices; item != nullptr; item = item->next) {
        if (gst_device_has_classes(GST_DEVICE(item->data), kVideoSourceClass)) {
            sources.push_back(sourceOf(GST_DEVICE(item->data)));
        }
    }
    g_list_free_full(devices, gst_object_unref);
    return sources;
}

class SourceDirectory;
SourceDirectory& directory();

/// Follows the cameras on a thread of its own: those of PipeWire where it runs, else the V4L2
/// devices, which PipeWire offers where it runs. One PipeWire context serves every connection;
/// when PipeWire closes the connection, or its socket moves, the next PipeWire gets a new one, and
/// nothing of the old one stays. Until PipeWire has answered, the cameras are not known; only
/// this thread waits for the answer, and not once PipeWire has closed the connection.
///
/// Starting GStreamer, PipeWire's library or a PipeWire connection loads libraries. One that is
/// loaded while the exiting process finalises the others aborts it, so the exit waits for a load
/// in progress, for a while, and the thread loads nothing after that.
class SourceDirectory {
public:
    SourceDirectory() {
        std::atexit([] { directory().stopLoading(); });
        std::thread([this] { follow(); }).detach();
    }

    std::optional<VideoSources> known() {
        const std::lock_guard lock(mutex_);
        return sources_;
    }

    /// The cameras as they are once `isDone` holds for them, or as they are at `until`.
    template <typename Done>
    std::optional<VideoSources> waitUntil(Clock::time_point until, Done isDone) {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, until, [&] { return isDone(sources_); });
        return sources_;
    }

    /// As `waitUntil`, but gives up once the cameras have been known for `settled`: until then
    /// they may still be coming.
    template <typename Done>
    std::optional<VideoSources> waitWhileNew(Clock::time_point until, Clock::duration settled,
                                             Done isDone) {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (isDone(sources_)) {
                return sources_;
            }
            const auto end = sources_ ? std::min(until, knownSince_ + settled) : until;
            if (Clock::now() >= end) {
                return sources_;
            }
            changed_.wait_until(lock, end);
        }
    }

private:
    /// On the exiting thread.
    void stopLoading() {
        std::unique_lock lock(mutex_);
        exiting_ = true;
        changed_.wait_for(lock, kExitWait, [&] { return !isLoading_; });
    }

    /// Runs `work`, which may load libraries; once the process exits, this thread stops here.
    template <typename Work>
    auto load(Work work) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !exiting_; });
            isLoading_ = true;
        }
        auto result = work();
        {
            const std::lock_guard lock(mutex_);
            isLoading_ = false;
        }
        changed_.notify_all();
        return result;
    }

    void follow() {
        if (!load(initialize)) {
            publish(VideoSources{});
            return;
        }
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        loop_ = g_main_loop_new(context, FALSE);
        v4l2_ = load([] { return gst_device_provider_factory_get_by_name("v4l2deviceprovider"); });
        if (v4l2_ != nullptr && load([&] { return gst_device_provider_start(v4l2_); })) {
            watch(v4l2_);
        }
        for (;;) {
            // A PipeWire that closes each connection at once is not asked more often than this.
            const auto began = Clock::now();
            followOnePipeWire();
            std::this_thread::sleep_until(began + kSocketPoll);
        }
    }

    /// Returns once PipeWire has closed the connection, or its socket has moved or appeared.
    void followOnePipeWire() {
        socket_ = pipeWireSocket();
        connection_ = connectToSocket(socket_);
        GMainContext* context = g_main_loop_get_context(loop_);
        if (connection_ >= 0 && !pipeWire_) {
            pipeWire_ = load([&] { return PipeWireCameras::create(context); });
        }
        onPipeWire_ = connection_ >= 0 && pipeWire_ && load([&] {
                          return pipeWire_->connect(
                              connection_, socket_,
                              [this](VideoSources sources) { publish(std::move(sources)); },
                              [this] { g_main_loop_quit(loop_); });
                      });
        std::vector<GSource*> sources;
        if (connection_ >= 0) {
            sources.push_back(g_unix_fd_source_new(connection_, GIOCondition(G_IO_HUP | G_IO_ERR)));
            g_source_set_callback(sources.back(), G_SOURCE_FUNC(&SourceDirectory::onClosed), this,
                                  nullptr);
            g_source_attach(sources.back(), context);
        }
        sources.push_back(g_timeout_source_new(guint(kSocketPoll.count())));
        g_source_set_callback(sources.back(), &SourceDirectory::onCheck, this, nullptr);
        g_source_attach(sources.back(), context);
        // PipeWire's cameras are known once it has answered.
        if (!onPipeWire_) {
            republish();
        }

        g_main_loop_run(loop_);
        forget();
        if (pipeWire_) {
            pipeWire_->disconnect();
        }
        onPipeWire_ = false;
        for (GSource* source : sources) {
            g_source_destroy(source);
            g_source_unref(source);
        }
        if (connection_ >= 0) {
            ::close(connection_);
            connection_ = -1;
        }
    }

    GSource* watch(GstDeviceProvider* provider) {
        const std::unique_ptr<GstBus, ObjectUnref> bus(gst_device_provider_get_bus(provider));
        GSource* changes = gst_bus_create_watch(bus.get());
        g_source_set_callback(changes, G_SOURCE_FUNC(&SourceDirectory::onChange), this, nullptr);
        g_source_attach(changes, g_main_loop_get_context(loop_));
        return changes;
    }

    static gboolean onChange(GstBus* /*bus*/, GstMessage* message, gpointer data) {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_DEVICE_ADDED:
        case GST_MESSAGE_DEVICE_REMOVED:
        case GST_MESSAGE_DEVICE_CHANGED:
            static_cast<SourceDirectory*>(data)->republish();
            break;
        default:
            break;
        }
        return G_SOURCE_CONTINUE;
    }

    static gboolean onClosed(gint /*connection*/, GIOCondition /*condition*/, gpointer data) {
        g_main_loop_quit(static_cast<SourceDirectory*>(data)->loop_);
        return G_SOURCE_REMOVE;
    }

    /// A socket that moved, or one that can be reached where none could be.
    static gboolean onCheck(gpointer data) {
        auto* directory = static_cast<SourceDirectory*>(data);
        const QString socket = pipeWireSocket();
        if (socket != directory->socket_ ||
            (directory->connection_ < 0 && QFileInfo::exists(socket))) {
            g_main_loop_quit(directory->loop_);
        }
        return G_SOURCE_CONTINUE;
    }

    /// PipeWire hides the V4L2 provider: it offers the same cameras.
    void republish() {
        if (!onPipeWire_) {
            publish(sourcesOf(v4l2_));
        }
    }

    void publish(VideoSources sources) {
        {
            const std::lock_guard lock(mutex_);
            if (!sources_) {
                knownSince_ = Clock::now();
            }
            sources_ = std::move(sources);
        }
        changed_.notify_all();
    }

    /// What was known through the last connection no longer holds.
    void forget() {
        const std::lock_guard lock(mutex_);
        sources_.reset();
    }

    // The directory's own thread only.
    GMainLoop* loop_ = nullptr;
    GstDeviceProvider* v4l2_ = nullptr;
    /// Made for the first PipeWire, and kept for every one after it.
    std::unique_ptr<PipeWireCameras> pipeWire_;
    bool onPipeWire_ = false;
    QString socket_;
    int connection_ = -1;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<VideoSources> sources_;
    /// When the cameras became known, after the start or since PipeWire came back.
    Clock::time_point knownSince_;
    bool isLoading_ = false;
    bool exiting_ = false;
};

SourceDirectory& directory() {
    return immortal<SourceDirectory>();
}

} // namespace

bool mayHaveCameras() {
    if (!QDir(u"/dev"_s).entryList({u"video*"_s}, QDir::System).isEmpty()) {
        return true;
    }
    const QString socket = pipeWireSocket();
    return !socket.isEmpty() && QFileInfo(socket).exists();
}

std::optional<VideoSources> knownVideoSources() {
    return directory().known();
}

std::optional<VideoSources> awaitVideoSources(Clock::time_point until) {
    return directory().waitUntil(until, [](const auto& sources) { return sources.has_value(); });
}

std::optional<VideoSource> findVideoSource(const QString& key, Clock::time_point until) {
    const auto lookUp = [&](const std::optional<VideoSources>& sources) -> const VideoSource* {
        if (!sources || sources->empty()) {
            return nullptr;
        }
        const auto found =
            key.isEmpty() ? sources->begin() : std::ranges::find(*sources, key, &VideoSource::key);
        return found == sources->end() ? nullptr : &*found;
    };
    const std::optional<VideoSources> sources = directory().waitWhileNew(
        until, kCamerasReturn, [&](const auto& now) { return lookUp(now) != nullptr; });
    const VideoSource* found = lookUp(sources);
    return found != nullptr ? std::optional(*found) : std::nullopt;
}

} // namespace kestova::gst
