/*
 * Watches the cameras of one PipeWire instance and reports the whole list through a callback
 * whenever it changes, each camera wrapped as a GStreamer device. `PipeWireCameras::create` hooks
 * PipeWire's loop into a GLib context, and `connect` then builds a `Connection` on a copy of the
 * caller's descriptor. From there events drive the work: the registry announces a node, the node's
 * information triggers a request for its formats, and the answer to a later sync moves those
 * formats into place and publishes the list. The nodes and sequence numbers have no lock, so
 * everything must stay on the thread that runs that GLib context. An element made from a listed
 * device opens a socket connection of its own and does not use the watching one.
 */
#include "platform/devices/gstreamer/pipewire_cameras.h"

#include "platform/devices/camera_device.h"
#include "platform/runtime/literals.h"

#include <QFile>

#include <fcntl.h>
#include <glib-unix.h>
#include <pipewire/pipewire.h>
#include <spa/debug/types.h>
#include <spa/param/format-utils.h>
#include <spa/param/video/format.h>
#include <spa/param/video/type-info.h>
#include <spa/pod/iter.h>
#include <spa/utils/result.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <span>

// A camera that PipeWire lists, as a GStreamer device: its element is PipeWire's source, bound to
// that camera, over a connection of its own that closes when the element goes. A source that
// shared a connection with others would share its fate, and after a restart its number: PipeWire's
// GStreamer elements find a connection again by the number of its file.
struct KestovaPipeWireCamera {
    GstDevice parent;
    // Path of PipeWire's socket in the file system's encoding. Both strings are owned by the
    // device and freed in `finalizeCamera`.
    gchar* socket;
    // The node's serial, or its name when it has no serial, handed to the source as its
    // `target-object`.
    gchar* target;
};
struct KestovaPipeWireCameraClass {
    GstDeviceClass parent;
};

G_DEFINE_TYPE(KestovaPipeWireCamera, kestova_pipewire_camera, GST_TYPE_DEVICE)

namespace kestova::gst {
namespace {

constexpr const char* kSourceElement = "pipewiresrc";
constexpr const char* kConnectionKey = "kestova-connection";

// Undoes the plus one under which the descriptor was stored. GObject treats null data as no data
// and would never call this for it, so descriptor 0 is stored as 1 and comes back here as 0.
void closeConnection(gpointer connection) {
    ::close(GPOINTER_TO_INT(connection) - 1);
}

/// Null where PipeWire can no longer be reached there: the camera is lost.
GstElement* createCameraElement(GstDevice* device, const gchar* name) {
    auto* camera = reinterpret_cast<KestovaPipeWireCamera*>(device);
    // Connecting happens here, when an element is asked for, and not when the camera is listed;
    // listing many cameras therefore opens no sockets.
    const int connection = connectToSocket(QFile::decodeName(camera->socket));
    if (connection < 0) {
        return nullptr;
    }
    GstElement* element = gst_element_factory_make(kSourceElement, name);
    // Nothing owns the descriptor yet at this point, so it has to be closed by hand. Once it is
    // attached to the element below, the element's end closes it.
    if (element == nullptr) {
        ::close(connection);
        return nullptr;
    }
    g_object_set(element, "target-object", camera->target, "fd", connection, nullptr);
    g_object_set_data_full(G_OBJECT(element), kConnectionKey, GINT_TO_POINTER(connection + 1),
                           &closeConnection);
    return element;
}

// Runs when the last reference to the device goes. The strings go first and the parent's finalizer
// last, since that one releases the instance itself.
void finalizeCamera(GObject* object) {
    auto* camera = reinterpret_cast<KestovaPipeWireCamera*>(object);
    g_free(camera->socket);
    g_free(camera->target);
    G_OBJECT_CLASS(kestova_pipewire_camera_parent_class)->finalize(object);
}

} // namespace
} // namespace kestova::gst

static void kestova_pipewire_camera_class_init(KestovaPipeWireCameraClass* type) {
    GST_DEVICE_CLASS(type)->create_element = &kestova::gst::createCameraElement;
    G_OBJECT_CLASS(type)->finalize = &kestova::gst::finalizeCamera;
}

// Nothing to set: GObject zeroes a new instance, so both strings start null, which `g_free`
// accepts if the device ends before they are filled.
static void kestova_pipewire_camera_init(KestovaPipeWireCamera* /*camera*/) {}

namespace kestova::gst {

// Returns a connected stream socket that the caller must close, or -1 when the path does not fit
// or nobody answers there.
int connectToSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which comes from the zeroed address. With
    // Linux's 108-byte field, a path of 107 bytes passes and one of 108 is refused rather than cut
    // short.
    if (name.isEmpty() || name.size() >= qsizetype(sizeof(address.sun_path))) {
        return -1;
    }
    std::memcpy(address.sun_path, name.constData(), name.size());
    // Close-on-exec keeps the connection from leaking into child processes.
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection >= 0 &&
        ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(connection);
        return -1;
    }
    return connection;
}

namespace {

// Serves both as the filter on the nodes that PipeWire announces and as the class of the devices
// made from them.
constexpr const char* kVideoSourceClass = "Video/Source";

// A missing dictionary, like a missing key, gives an empty text, so callers can test `isEmpty` and
// fall back to another property.
QString textOf(const spa_dict* properties, const char* key) {
    const char* value = properties != nullptr ? spa_dict_lookup(properties, key) : nullptr;
    return value != nullptr ? QString::fromUtf8(value) : QString();
}

/// The values of a property that may be a choice, as `T`: one value, or the alternatives of an
/// enumeration, or the bounds of a range (with `isRange` set).
template <typename T>
std::vector<T> valuesOf(const spa_pod_object* object, uint32_t key, uint32_t type,
                        bool* isRange = nullptr) {
    const spa_pod_prop* property = spa_pod_object_find_prop(object, nullptr, key);
    if (property == nullptr) {
        return {};
    }
    uint32_t count = 0;
    uint32_t choice = SPA_CHOICE_None;
    // A plain value comes back as a single value with the choice `None`, so plain and choice
    // properties share the path below.
    const spa_pod* values = spa_pod_get_values(&property->value, &count, &choice);
    // The values are about to be read in place as an array of `T`, so a differing type or size
    // must end here; reading on would misinterpret the memory.
    if (values->type != type || values->size != sizeof(T) || count == 0) {
        return {};
    }
    const std::span all(static_cast<const T*>(SPA_POD_BODY_CONST(values)), count);
    if (isRange != nullptr) {
        *isRange = choice == SPA_CHOICE_Range || choice == SPA_CHOICE_Step;
    }
    // An enumeration of 30, 30, 15 gives 30 and 15. A range with default 30 and bounds 5 and 60
    // gives 5 and 60; a stepped range gives the same two followed by its step, so the bounds are
    // at indexes 0 and 1 either way. Other kinds of choice, such as flags, give nothing.
    switch (choice) {
    case SPA_CHOICE_None:
        return {all.front()};
    case SPA_CHOICE_Enum:
    case SPA_CHOICE_Range:
    case SPA_CHOICE_Step:
        // The first is the default, and is repeated among the alternatives or the bounds.
        return count > 1 ? std::vector<T>(all.begin() + 1, all.end()) : std::vector<T>{all.front()};
    default:
        return {};
    }
}

// A zero denominator counts as a rate of 0 instead of dividing by it; 30000/1001 gives about
// 29.97.
double rateOf(const spa_fraction& fraction) {
    return fraction.denom > 0 ? double(fraction.num) / fraction.denom : 0;
}

/// The formats of one of PipeWire's format descriptions, as GStreamer would name them. Sizes given
/// as ranges are left out: no webcam offers only those.
void addFormats(const spa_pod* description, std::vector<VideoFormat>& formats) {
    uint32_t mediaType = 0;
    uint32_t subtype = 0;
    if (description == nullptr || !spa_pod_is_object_type(description, SPA_TYPE_OBJECT_Format) ||
        spa_format_parse(description, &mediaType, &subtype) < 0 ||
        mediaType != SPA_MEDIA_TYPE_video ||
        (subtype != SPA_MEDIA_SUBTYPE_raw && subtype != SPA_MEDIA_SUBTYPE_mjpg)) {
        return;
    }
    const auto* object = reinterpret_cast<const spa_pod_object*>(description);
    bool sizesAreRange = false;
    const auto sizes =
        valuesOf<spa_rectangle>(object, SPA_FORMAT_VIDEO_size, SPA_TYPE_Rectangle, &sizesAreRange);
    bool ratesAreRange = false;
    const auto rates = valuesOf<spa_fraction>(object, SPA_FORMAT_VIDEO_framerate, SPA_TYPE_Fraction,
                                              &ratesAreRange);
    if (sizesAreRange) {
        return;
    }
    double maxRate = 0;
    bool offersCameraRate = false;
    // For listed rates the camera's rate must be among them. The comparison tolerates rounding but
    // not a real difference: 29.97 and 30 do not match.
    for (const spa_fraction& rate : rates) {
        maxRate = std::max(maxRate, rateOf(rate));
        offersCameraRate = offersCameraRate || qFuzzyCompare(rateOf(rate), kCameraFramesPerSecond);
    }
    // For a range the listed values are bounds, so the loop's test for equality says too little: a
    // range from 5 to 60 offers 30 without naming it. This replaces the loop's result with a test
    // that the rate lies between the bounds.
    if (ratesAreRange && rates.size() >= 2) {
        offersCameraRate = rateOf(rates[0]) <= kCameraFramesPerSecond &&
                           kCameraFramesPerSecond <= rateOf(rates[1]);
    }
    // One empty layout makes JPEG yield one format per size. For raw video the list is emptied and
    // filled with the layouts found, so a raw description with no known layout adds nothing.
    std::vector<QString> layouts{QString()};
    if (subtype == SPA_MEDIA_SUBTYPE_raw) {
        layouts.clear();
        for (const uint32_t id : valuesOf<uint32_t>(object, SPA_FORMAT_VIDEO_format, SPA_TYPE_Id)) {
            // The short name is the part after the last colon, such as `YUY2`, which is how
            // GStreamer spells the layout too. An id unknown to the table has no name and is
            // skipped, and `ENCODED` names no pixel layout.
            if (const char* name = spa_debug_type_find_short_name(spa_type_video_format, id);
                name != nullptr && id != SPA_VIDEO_FORMAT_ENCODED) {
                layouts.push_back(QString::fromUtf8(name));
            }
        }
    }
    const QString media = subtype == SPA_MEDIA_SUBTYPE_raw ? u"video/x-raw"_s : u"image/jpeg"_s;
    // Each size is paired with each layout: two sizes and two layouts make up to four formats, all
    // with the same highest rate.
    for (const spa_rectangle& size : sizes) {
        for (const QString& pixels : layouts) {
            VideoFormat format{media, pixels, QSize(int(size.width), int(size.height)), maxRate,
                               offersCameraRate};
            // The list gathers the formats of several descriptions, so a repeat may come from an
            // earlier call as well as from this one. The first occurrence keeps its place.
            if (std::ranges::find(formats, format) == formats.end()) {
                formats.push_back(std::move(format));
            }
        }
    }
}

} // namespace

// Starts from an empty list, so a description that is null, not video, or sized by a range gives
// an empty result.
std::vector<VideoFormat> formatsOfDescription(const spa_pod* description) {
    std::vector<VideoFormat> formats;
    addFormats(description, formats);
    return formats;
}

namespace {

class Connection;

/// A camera node, bound for its properties and formats.
struct Node {
    // Listeners for a node receive just the node, and reach the connection through this.
    Connection* connection = nullptr;
    uint32_t id = 0;
    pw_proxy* proxy = nullptr;
    spa_hook listener{};
    QString name;
    QString description;
    QString controlsPath;
    QString serial;
    std::vector<VideoFormat> formats;
    /// The formats being listed anew: the request, and the answer after which all have come.
    std::vector<VideoFormat> incoming;
    // `listing` is the sequence number of the request for formats, and `listed` that of the sync
    // sent right after it. PipeWire answers in order, so the answer to the second means that the
    // first is complete.
    int listing = 0;
    int listed = 0;
    bool isListing = false;
    // Stays true once the first list is complete, so a camera whose formats are being asked for
    // again remains listed with its old ones meanwhile.
    bool hasBeenListed = false;
    /// The flags of the formats' entry when they were last asked for: PipeWire flips one of
    /// them whenever the formats change.
    std::optional<uint32_t> formatsFlags;
    bool hasInfo = false;
};

/// One connection to one PipeWire, and what it has told of its cameras.
class Connection {
public:
    // Takes over the core, which the destructor disconnects. The event tables are static because a
    // listener keeps a pointer to its table, not a copy.
    Connection(pw_core* core, QString socket, std::function<void(VideoSources)> listed,
               std::function<void()> failed)
        : core_(core),
          socket_(std::move(socket)),
          listed_(std::move(listed)),
          failed_(std::move(failed)) {
        static constexpr pw_core_events kCoreEvents{
            .version = PW_VERSION_CORE_EVENTS,
            .done = &Connection::onDone,
            .error = &Connection::onError,
        };
        static constexpr pw_registry_events kRegistryEvents{
            .version = PW_VERSION_REGISTRY_EVENTS,
            .global = &Connection::onGlobal,
            .global_remove = &Connection::onGlobalRemoved,
        };
        pw_core_add_listener(core_, &coreListener_, &kCoreEvents, this);
        registry_ = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
        pw_registry_add_listener(registry_, &registryListener_, &kRegistryEvents, this);
        // The answer to this sync follows the announcements of the nodes that already exist, so
        // even a PipeWire without cameras leads to a first, empty list.
        askForAnswers();
    }

    // Listeners are removed before their proxies are destroyed, so no callback reaches a
    // half-destroyed object. The nodes and the registry go before the core that they were made
    // from.
    ~Connection() {
        for (Node& node : nodes_) {
            spa_hook_remove(&node.listener);
            pw_proxy_destroy(node.proxy);
        }
        spa_hook_remove(&registryListener_);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
        spa_hook_remove(&coreListener_);
        pw_core_disconnect(core_);
    }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

private:
    /// Everything asked so far has been answered once PipeWire answers this.
    void askForAnswers() { pending_ = pw_core_sync(core_, PW_ID_CORE, pending_); }

    static void onDone(void* data, uint32_t id, int seq) {
        auto* self = static_cast<Connection*>(data);
        if (id != PW_ID_CORE) {
            return;
        }
        // Formats are moved into place before the list is published below, which would otherwise
        // show the old ones. A node is complete when its own sync or a later one is answered: with
        // `listed` at 7, an answer numbered 7 or 9 will do.
        for (Node& node : self->nodes_) {
            if (node.isListing && SPA_RESULT_ASYNC_SEQ(node.listed) <= SPA_RESULT_ASYNC_SEQ(seq)) {
                node.formats = std::exchange(node.incoming, {});
                node.isListing = false;
                node.hasBeenListed = true;
            }
        }
        // Each new question replaces `pending_`, so an answer to an earlier sync publishes
        // nothing. If 7 and then 9 were sent, 7 may complete a node's formats but the list waits
        // for 9.
        if (seq == self->pending_) {
            self->hasAnswered_ = true;
            self->publish();
        }
    }

    /// The connection's own failure, such as PipeWire's going away, ends it.
    static void onError(void* data, uint32_t id, int /*seq*/, int /*res*/,
                        const char* /*message*/) {
        // Errors on other objects, such as a node that vanished while being bound, leave the
        // connection running.
        if (id == PW_ID_CORE) {
            static_cast<Connection*>(data)->failed_();
        }
    }

    static void onGlobal(void* data, uint32_t id, uint32_t /*permissions*/, const char* type,
                         uint32_t /*version*/, const spa_dict* properties) {
        auto* self = static_cast<Connection*>(data);
        if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 ||
            textOf(properties, PW_KEY_MEDIA_CLASS) != QLatin1StringView(kVideoSourceClass)) {
            return;
        }
        static constexpr pw_node_events kNodeEvents{
            .version = PW_VERSION_NODE_EVENTS,
            .info = &Connection::onNodeInfo,
            .param = &Connection::onNodeParam,
        };
        auto* proxy = static_cast<pw_proxy*>(
            pw_registry_bind(self->registry_, id, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
        if (proxy == nullptr) {
            return;
        }
        // The node is filled in where it will stay, before the listener is added, since the
        // listener is given its address.
        Node& node = self->nodes_.emplace_back();
        node.connection = self;
        node.id = id;
        node.proxy = proxy;
        node.serial = textOf(properties, PW_KEY_OBJECT_SERIAL);
        pw_proxy_add_object_listener(proxy, &node.listener, &kNodeEvents, &node);
        // Its first information comes before this answer.
        self->askForAnswers();
    }

    static void onGlobalRemoved(void* data, uint32_t id) {
        auto* self = static_cast<Connection*>(data);
        // Removals are announced for all kinds of objects by id, so an id that belongs to no
        // camera is normal and ignored.
        const auto found = std::ranges::find(self->nodes_, id, &Node::id);
        if (found == self->nodes_.end()) {
            return;
        }
        // The hook lives inside the node, so it must be unlinked before the node is erased.
        spa_hook_remove(&found->listener);
        pw_proxy_destroy(found->proxy);
        self->nodes_.erase(found);
        self->publish();
    }

    static void onNodeInfo(void* data, const pw_node_info* info) {
        auto& node = *static_cast<Node*>(data);
        // An information event flags what has changed. Without this test an event about something
        // else could wipe the names and paths already known.
        if ((info->change_mask & PW_NODE_CHANGE_MASK_PROPS) != 0) {
            node.name = textOf(info->props, PW_KEY_NODE_NAME);
            node.description = textOf(info->props, PW_KEY_NODE_DESCRIPTION);
            if (node.description.isEmpty()) {
                node.description = textOf(info->props, PW_KEY_NODE_NICK);
            }
            node.controlsPath = textOf(info->props, "device.path");
            if (node.controlsPath.isEmpty()) {
                node.controlsPath = textOf(info->props, "api.v4l2.path");
            }
            if (const QString serial = textOf(info->props, PW_KEY_OBJECT_SERIAL);
                !serial.isEmpty()) {
                node.serial = serial;
            }
        }
        node.hasInfo = true;
        const std::span entries(info->params, info->n_params);
        const auto formats = std::ranges::find(entries, SPA_PARAM_EnumFormat, &spa_param_info::id);
        // Formats are asked for when the flags differ from those last seen, which includes the
        // first time, when none are stored. An unreadable entry is never asked for, and such a
        // camera is listed without formats.
        if ((info->change_mask & PW_NODE_CHANGE_MASK_PARAMS) != 0 && formats != entries.end() &&
            (formats->flags & SPA_PARAM_INFO_READ) != 0 && node.formatsFlags != formats->flags) {
            // Stored before asking, so that further events with the same flags do not start the
            // listing over.
            node.formatsFlags = formats->flags;
            node.connection->askForFormats(node);
        } else if (node.connection->hasAnswered_) {
            node.connection->publish();
        }
    }

    static void onNodeParam(void* data, int seq, uint32_t id, uint32_t /*index*/, uint32_t /*next*/,
                            const spa_pod* param) {
        auto& node = *static_cast<Node*>(data);
        // Drops late answers to a request that has been replaced: after a second request numbered
        // 15, formats still arriving for number 12 would otherwise mix with the new ones.
        if (id == SPA_PARAM_EnumFormat &&
            SPA_RESULT_ASYNC_SEQ(seq) == SPA_RESULT_ASYNC_SEQ(node.listing)) {
            addFormats(param, node.incoming);
        }
    }

    // The request must go out before the sync, whose answer marks its end. `incoming` is emptied
    // but `formats` is kept until the new list is complete. Asking again midway moves `listed`
    // forward, so the answer to the earlier sync no longer ends the listing.
    void askForFormats(Node& node) {
        node.incoming.clear();
        node.listing = pw_node_enum_params(reinterpret_cast<pw_node*>(node.proxy), 0,
                                           SPA_PARAM_EnumFormat, 0, UINT32_MAX, nullptr);
        askForAnswers();
        node.listed = pending_;
        node.isListing = true;
    }

    /// Once every question asked has been answered, lest a camera be listed half known, or a
    /// start made now miss one that PipeWire has yet to tell of.
    void publish() {
        if (!hasAnswered_) {
            return;
        }
        VideoSources sources;
        for (const Node& node : nodes_) {
            // A camera whose formats are on their way for the first time is not yet known.
            if (node.hasInfo && (node.hasBeenListed || !node.isListing)) {
                sources.push_back(sourceOf(node));
            }
        }
        listed_(std::move(sources));
    }

    // Makes a new device each time the list is published. A device copies the texts it needs, so
    // it outlives the node and the connection it came from.
    VideoSource sourceOf(const Node& node) const {
        auto* camera = static_cast<KestovaPipeWireCamera*>(g_object_new(
            kestova_pipewire_camera_get_type(), "display-name",
            node.description.toUtf8().constData(), "device-class", kVideoSourceClass, nullptr));
        camera->socket = g_strdup(QFile::encodeName(socket_).constData());
        camera->target = g_strdup((node.serial.isEmpty() ? node.name : node.serial).toUtf8());
        // A new device has a floating reference; sinking it turns that into the one reference that
        // `ObjectUnref` later drops. The key prefers the node's name to the description, which is
        // text for display.
        VideoSource source{
            .device = Device(GST_DEVICE(gst_object_ref_sink(camera)), ObjectUnref()),
            .name = node.description,
            .key = node.name.isEmpty() ? node.description : node.name,
            .formats = node.formats,
        };
        if (!node.controlsPath.isEmpty()) {
            source.controlsPath = node.controlsPath;
        }
        return source;
    }

    pw_core* const core_;
    const QString socket_;
    const std::function<void(VideoSources)> listed_;
    const std::function<void()> failed_;
    pw_registry* registry_ = nullptr;
    spa_hook coreListener_{};
    spa_hook registryListener_{};
    /// A list, so that each node keeps its place for its listener.
    std::list<Node> nodes_;
    // Sequence number of the latest sync sent.
    int pending_ = 0;
    // Set by the first answer to the latest sync and never cleared, so from then on a removed
    // camera is published at once.
    bool hasAnswered_ = false;
};

// Owns the loop, the context and the GLib source, and holds at most one connection at a time.
class Cameras : public PipeWireCameras {
public:
    Cameras(pw_loop* loop, pw_context* context, GSource* events)
        : loop_(loop), context_(context), events_(events) {}

    // Takes things down in the reverse order of their dependence: the connection needs the
    // context, the context needs the loop, and the GLib source watches the loop's descriptor, so
    // the loop is destroyed last.
    ~Cameras() override {
        disconnect();
        pw_context_destroy(context_);
        g_source_destroy(events_);
        g_source_unref(events_);
        pw_loop_leave(loop_);
        pw_loop_destroy(loop_);
    }

    bool connect(int connection, const QString& socket, std::function<void(VideoSources)> listed,
                 std::function<void()> failed) override {
        // The old connection ends first, even if the new one then fails; after a false result
        // there is no connection. The caller's descriptor is only copied and remains the caller's
        // to close.
        disconnect();
        // The core owns the copy, and closes it when it disconnects.
        const int copy = ::fcntl(connection, F_DUPFD_CLOEXEC, 0);
        pw_core* core = copy >= 0 ? pw_context_connect_fd(context_, copy, nullptr, 0) : nullptr;
        if (core == nullptr) {
            return false;
        }
        current_ = std::make_unique<Connection>(core, socket, std::move(listed), std::move(failed));
        return true;
    }

    void disconnect() override { current_.reset(); }

private:
    pw_loop* const loop_;
    pw_context* const context_;
    GSource* const events_;
    std::unique_ptr<Connection> current_;
};

/// PipeWire's loop runs inside the thread's GLib loop: whenever its file is ready, an iteration
/// handles what is due, and never waits.
gboolean onLoopReady(gint /*fd*/, GIOCondition /*condition*/, gpointer loop) {
    // The zero timeout is what keeps this from waiting; any other would stall the rest of the GLib
    // loop.
    pw_loop_iterate(static_cast<pw_loop*>(loop), 0);
    return G_SOURCE_CONTINUE;
}

} // namespace

// Null when PipeWire's loop or context cannot be made. Call it on the thread that runs `context`,
// since entering the loop ties it to the calling thread.
std::unique_ptr<PipeWireCameras> PipeWireCameras::create(GMainContext* context) {
    static std::once_flag once;
    // Initialization belongs to the process, so it is done once however many instances are
    // created, on whichever threads.
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
    pw_loop* loop = pw_loop_new(nullptr);
    if (loop == nullptr) {
        return nullptr;
    }
    pw_context* pipeWire = pw_context_new(loop, nullptr, 0);
    if (pipeWire == nullptr) {
        pw_loop_destroy(loop);
        return nullptr;
    }
    pw_loop_enter(loop);
    // Attaching gives the GLib context a reference of its own; the one from creation passes to
    // `Cameras`, which is why its destructor both destroys and unreferences the source.
    GSource* events = g_unix_fd_source_new(pw_loop_get_fd(loop), G_IO_IN);
    g_source_set_callback(events, G_SOURCE_FUNC(&onLoopReady), loop, nullptr);
    g_source_attach(events, context);
    return std::make_unique<Cameras>(loop, pipeWire, events);
}

} // namespace kestova::gst
