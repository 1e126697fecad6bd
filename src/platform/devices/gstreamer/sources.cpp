#include "platform/devices/gstreamer/sources.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glib-unix.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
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
/// How often a provider's start that has not returned looks whether its connection still holds.
constexpr auto kStartCheck = 50ms;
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

/// A connection of our own to PipeWire's socket, or -1 where nothing listens there.
int connectTo(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || name.size() >= qsizetype(sizeof(address.sun_path))) {
        return -1;
    }
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection >= 0 &&
        ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(connection);
        return -1;
    }
    return connection;
}

/// A PipeWire provider of its own, which speaks over `connection`, as do the sources of the
/// cameras that it lists. GStreamer's shared one keeps its first connection for good, and every
/// source would share that connection, dead or alive.
GstDeviceProvider* newPipeWireProvider(int connection) {
    const std::unique_ptr<GstDeviceProviderFactory, ObjectUnref> factory(
        gst_device_provider_factory_find("pipewiredeviceprovider"));
    if (!factory) {
        return nullptr;
    }
    const std::unique_ptr<GstPluginFeature, ObjectUnref> loaded(
        gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory.get())));
    if (!loaded) {
        return nullptr;
    }
    const GType type = gst_device_provider_factory_get_device_provider_type(
        GST_DEVICE_PROVIDER_FACTORY(loaded.get()));
    return GST_DEVICE_PROVIDER(gst_object_ref_sink(g_object_new(type, "fd", connection, nullptr)));
}

/// Whether the other end has closed `connection`, or it has failed.
bool isClosed(int connection) {
    pollfd polled{.fd = connection, .events = 0, .revents = 0};
    return ::poll(&polled, 1, 0) > 0 && (polled.revents & (POLLHUP | POLLERR)) != 0;
}

/// Starts `provider`, which speaks over `connection`, and waits for as long as PipeWire is there
/// to answer. A PipeWire that is going away can take a connection and close it without a word,
/// and the provider then waits for its answer for good: once the connection closes, the start is
/// left to itself on a thread of its own, and counts as failed. A provider that started is kept,
/// as every other.
bool startWhileConnected(GstDeviceProvider* provider, int connection) {
    struct Outcome {
        std::mutex mutex;
        std::condition_variable ended;
        std::optional<bool> started;
    };
    const auto outcome = std::make_shared<Outcome>();
    std::thread([outcome, provider = GST_DEVICE_PROVIDER(gst_object_ref(provider))] {
        const bool started = gst_device_provider_start(provider);
        {
            const std::lock_guard lock(outcome->mutex);
            outcome->started = started;
        }
        outcome->ended.notify_all();
        if (!started) {
            gst_object_unref(provider);
        }
    }).detach();
    const auto hasEnded = [&] { return outcome->started.has_value(); };
    std::unique_lock lock(outcome->mutex);
    while (!outcome->ended.wait_for(lock, kStartCheck, hasEnded)) {
        if (isClosed(connection)) {
            return false;
        }
    }
    return *outcome->started;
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
/// devices, which PipeWire offers where it runs. Each connection to PipeWire gets a provider of its
/// own; when PipeWire closes the connection, or its socket moves, the next PipeWire gets a new one.
/// A provider is never stopped, and its connection never closed: PipeWire 0.3 does not survive a
/// provider that stops while a camera's stream starts, and finds a connection again by its number.
/// The start waits for as long as PipeWire does not answer, but not once it has closed the
/// connection; only this thread waits for it.
///
/// Starting GStreamer, a provider or a PipeWire connection loads libraries. One that is loaded
/// while the exiting process finalises the others aborts it, so the exit waits for a load in
/// progress, for a while, and the thread loads nothing after that.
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

    std::optional<VideoSources> waitUntil(Clock::time_point until) {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, until, [&] { return sources_.has_value(); });
        return sources_;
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
        connection_ = connectTo(socket_);
        GstDeviceProvider* provider =
            load([&] { return connection_ >= 0 ? newPipeWireProvider(connection_) : nullptr; });
        pipeWire_ =
            provider != nullptr && load([&] { return startWhileConnected(provider, connection_); })
                ? provider
                : nullptr;
        if (pipeWire_ != nullptr) {
            started_.push_back(pipeWire_);
        } else if (provider != nullptr) {
            gst_object_unref(provider);
        }
        std::vector<GSource*> sources;
        if (pipeWire_ != nullptr) {
            sources.push_back(watch(pipeWire_));
        }
        if (connection_ >= 0) {
            sources.push_back(g_unix_fd_source_new(connection_, GIOCondition(G_IO_HUP | G_IO_ERR)));
            g_source_set_callback(sources.back(), G_SOURCE_FUNC(&SourceDirectory::onClosed), this,
                                  nullptr);
            g_source_attach(sources.back(), g_main_loop_get_context(loop_));
        }
        sources.push_back(g_timeout_source_new(guint(kSocketPoll.count())));
        g_source_set_callback(sources.back(), &SourceDirectory::onCheck, this, nullptr);
        g_source_attach(sources.back(), g_main_loop_get_context(loop_));
        republish();

        g_main_loop_run(loop_);
        forget();
        for (GSource* source : sources) {
            g_source_destroy(source);
            g_source_unref(source);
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

    /// The PipeWire provider hides the V4L2 one: it offers the same cameras.
    void republish() { publish(sourcesOf(pipeWire_ != nullptr ? pipeWire_ : v4l2_)); }

    void publish(VideoSources sources) {
        {
            const std::lock_guard lock(mutex_);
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
    GstDeviceProvider* pipeWire_ = nullptr;
    /// Every PipeWire provider that started, the current one last; none is ever stopped.
    std::vector<GstDeviceProvider*> started_;
    QString socket_;
    int connection_ = -1;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<VideoSources> sources_;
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

std::optional<VideoSource> findVideoSource(const QString& key, Clock::time_point until) {
    const std::optional<VideoSources> sources = directory().waitUntil(until);
    if (!sources || sources->empty()) {
        return std::nullopt;
    }
    if (key.isEmpty()) {
        return sources->front();
    }
    const auto found = std::ranges::find(*sources, key, &VideoSource::key);
    return found == sources->end() ? std::nullopt : std::optional(*found);
}

} // namespace kestova::gst
