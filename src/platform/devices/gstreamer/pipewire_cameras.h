#pragma once

#include "platform/devices/gstreamer/sources.h"

#include <QString>

#include <glib.h>

#include <functional>
#include <memory>

struct spa_pod;

namespace kestova::gst {

/// The cameras of one PipeWire at a time, listed through one PipeWire context that lives as long
/// as the process. A PipeWire that goes away takes only its connection along: the context, its
/// loop and its threads serve the next one.
///
/// GStreamer's own PipeWire provider cannot serve here: a provider that is stopped may crash
/// the process, and one that is never stopped keeps its connection and threads for good, once
/// for every PipeWire that has come and gone.
///
/// Made, used and destroyed on the thread that iterates `context`, which is where every
/// callback comes.
class PipeWireCameras {
public:
    /// Null when PipeWire's library cannot start.
    static std::unique_ptr<PipeWireCameras> create(GMainContext* context);
    virtual ~PipeWireCameras() = default;

    /// Speaks over a copy of `connection`, a connection to `socket`. `listed` receives every
    /// camera, each time the list changes, from the first time that PipeWire has told all it has.
    /// `failed` is told when PipeWire ends the connection or refuses it; `disconnect` is then
    /// the caller's, outside the call. False when PipeWire's library refuses the connection.
    virtual bool connect(int connection, const QString& socket,
                         std::function<void(VideoSources)> listed,
                         std::function<void()> failed) = 0;
    /// Lets go of the connection and of all that was learnt through it. Never waits for PipeWire.
    virtual void disconnect() = 0;
};

/// The formats that one of PipeWire's format descriptions offers and that can be decoded here, as
/// `formatsOf` reads them from GStreamer's caps of it.
std::vector<VideoFormat> formatsOfDescription(const spa_pod* description);

/// A connection of our own to the PipeWire socket at `path`, or -1 where nothing listens there.
int connectToSocket(const QString& path);

} // namespace kestova::gst
