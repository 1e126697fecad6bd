#pragma once

#include "platform/devices/gstreamer/gst.h"
#include "platform/devices/gstreamer/video_format.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace kestova::gst {

/// A camera as GStreamer's device monitor lists it, through V4L2 or PipeWire.
struct VideoSource {
    Device device;
    QString name;
    /// What tells this camera from the others, and from itself once it is plugged in again.
    QString key;
    /// The device file whose controls it has, where it is a V4L2 camera.
    std::optional<QString> controlsPath;
    std::vector<VideoFormat> formats;
};

/// Whether this machine may have a camera at all, told without loading any media library: it has
/// a video device file or a PipeWire session.
bool mayHaveCameras();

using VideoSources = std::vector<VideoSource>;

// The cameras are followed on a thread of their own, which starts on first use: GStreamer may take
// a tenth of a second to load, and a PipeWire that does not answer holds up the start of the
// following for as long as it hangs. When PipeWire comes back, at the same socket or at another
// one, the thread follows the new one.

/// Any thread; never waits. The cameras last heard of, in the monitor's order, the default one
/// first. Empty when GStreamer cannot start or the monitor has none; absent while the thread has
/// yet to hear of any since it started or since PipeWire came back.
std::optional<VideoSources> knownVideoSources();

/// A caller that asked to wait. The cameras, once the thread has heard of them; absent when it has
/// heard nothing by `until`.
std::optional<VideoSources> awaitVideoSources(std::chrono::steady_clock::time_point until);

/// A background thread. The camera whose key is `key`, or the default one for an empty key, once
/// it is listed. While the cameras are newly known, as after a restart of PipeWire, one that is
/// not listed may be on its way, and is waited for until `until`. Absent when it is not listed by
/// then, or when the cameras have long been known without it.
std::optional<VideoSource> findVideoSource(const QString& key,
                                           std::chrono::steady_clock::time_point until);

} // namespace kestova::gst
