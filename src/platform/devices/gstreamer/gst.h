#pragma once

#include <gst/gst.h>

#include <memory>

namespace kestova::gst {

/// Owners of GStreamer's reference-counted objects: each lets go of one reference.
struct ObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
struct CapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
struct SampleUnref {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
struct MessageUnref {
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

using Element = std::unique_ptr<GstElement, ObjectUnref>;
using Device = std::shared_ptr<GstDevice>;
using Caps = std::unique_ptr<GstCaps, CapsUnref>;
using Sample = std::unique_ptr<GstSample, SampleUnref>;
using Message = std::unique_ptr<GstMessage, MessageUnref>;
using Text = std::unique_ptr<gchar, GFree>;

/// Any thread. Loads GStreamer on first use; false when it cannot start.
bool initialize();

} // namespace kestova::gst
