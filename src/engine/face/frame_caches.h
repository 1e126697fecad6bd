#pragma once

#include "engine/records/face_records.h"

namespace kestova {

/// One frame that a capture keeps for its result. Only camera frames are ever stored.
class CachedFrame {
public:
    bool empty() const { return info_.frame.empty(); }
    const LYFaceInfo& info() const { return info_; }
    void clear() { info_ = {}; }

protected:
    /// Keeps a deep copy, and says whether it did.
    bool store(const LYFrame& frame, const LYFaceAttr& attr);

private:
    LYFaceInfo info_;
};

/// The frame of the highest quality.
class BestFrame : public CachedFrame {
public:
    void offer(const LYFrame& frame, const LYFaceAttr& attr);
};

/// The frame on which the face is farthest away, or nearest.
class DistanceFrame : public CachedFrame {
public:
    enum class Extreme { Far, Near };

    explicit DistanceFrame(Extreme extreme) : extreme_(extreme) {}

    void offer(const LYFrame& frame, const LYFaceAttr& attr, float iod);

private:
    Extreme extreme_;
    float iod_ = 0;
};

/// The best frame with both eyes closed; until there is one, that with the narrowest eyes of
/// which one is closed.
class EyeCloseFrame : public CachedFrame {
public:
    void offer(const LYFrame& frame, const LYFaceAttr& attr, const LYConfig& config);

    /// Keeps the narrowest eyes seen, which a later half-closed frame must still beat.
    void clear();
    void forgetNarrowestEyes() { narrowestEyes_ = kOpenEyes; }

private:
    static constexpr float kOpenEyes = 2;

    bool closedFound_ = false;
    /// The sum of both eyes' open scores.
    float narrowestEyes_ = kOpenEyes;
};

} // namespace kestova
