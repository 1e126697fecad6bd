#pragma once

#include "engine/kface/face_info.h"
#include "engine/kface/image.h"
#include "engine/kface/liveness/window.h"
#include "engine/kface/model_loader.h"
#include "engine/model/bytes.h"

#include <net.h>

#include <array>
#include <optional>

namespace kface {

/// Decides whether the tracked face blinks, by two witnesses: the eye net and the landmarks.
///
/// A blink is a deep enough dip of both eyes within the last 13 frames, seen by either witness, so
/// the verdict comes as the eyes close and lasts while a dip is in the windows. An eye that already
/// read as closed need not dip: one eye's dip into a frame with both eyes closed also counts. A
/// closure longer than the window shows a second dip as the eyes open again; that is the same
/// blink, and no verdict comes of it. The closure lasts while either witness still sees both eyes
/// closed in a frame: the landmarks' gap can hover about its threshold while the net sees the eyes
/// shut throughout. While the face looks down, the landmarks see the lowered lids of open eyes as
/// closed, and the net's reading alone ends a closure.
class Blink {
public:
    /// Takes the loader's next net and the classifier blob after it.
    bool load(ModelLoader& loader);

    /// False when the blob is shorter than its fourteen floats.
    bool blink_svm_load_params(kestova::ByteView blob);

    void setBlinkThreshold(float threshold) { scores_.closed = threshold; }
    void setDiffThreshold(float threshold) { scores_.diff = threshold; }
    void setBlinkThreshold_aux(float threshold) { ratios_.closed = threshold; }
    void setDiffThreshold_aux(float threshold) { ratios_.diff = threshold; }
    void setEyeOpennessThreshold(float threshold) { eyeOpennessThreshold_ = threshold; }
    void setEyeOcclusionThreshold(float threshold) { eyeOcclusionThreshold_ = threshold; }

    /// Fills in the eye fields of a face whose flags are clear. When an eye is outside the frame,
    /// or the net fails, both open scores are 0.5, only `eyesUnknown` is set and the windows start
    /// anew.
    void CheckEyeBlink(const Image& frame, FaceInfo& face);

    /// Whether the values range by more than `diff` and reach below `closed`.
    static bool blink_diff_predict(const Window& window, float diff, float closed);

    void reset();

private:
    struct Eye {
        float openScore = 0;
        float occlusion = 0;
    };

    /// One witness's recent values of both eyes, and its thresholds.
    struct Witness {
        float diff = 0;
        float closed = 0;
        Window left{};
        Window right{};

        /// Takes the frame's values; whether both eyes now dip in the window.
        bool dips(float leftValue, float rightValue);
        /// Whether a frame of the window has both eyes closed.
        bool holdsClosure() const;
        void clear();
    };

    std::optional<Eye> judge(const ncnn::Mat& crop) const;

    kestova::ModelNet net_;
    /// Thirteen weights and a bias. Every model file carries them; no verdict uses them.
    std::array<float, 14> classifier_{};
    Witness scores_{.diff = 0.2F, .closed = 0.1F};
    Witness ratios_{.diff = 1, .closed = 0};
    /// The verdict is up for the closure now in the windows.
    bool telling_ = false;
    /// The closure now in the windows has had its verdict.
    bool told_ = false;
    float eyeOpennessThreshold_ = 0.25F;
    float eyeOcclusionThreshold_ = 0.5F;
};

} // namespace kface
