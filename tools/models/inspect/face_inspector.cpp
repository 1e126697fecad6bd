#include "engine/face/face_lynra.h"
#include "models/inspect/inspector.h"

#include <limits>
#include <utility>

namespace kestova {
namespace {

QJsonObject toJson(const LYFaceAttr& attr) {
    return {
        {"left", attr.left},
        {"top", attr.top},
        {"right", attr.right},
        {"bottom", attr.bottom},
        {"confidence", attr.confidence},
        {"quality", attr.quality},
        {"stability", attr.stability},
        {"yaw", attr.yaw},
        {"pitch", attr.pitch},
        {"roll", attr.roll},
        {"gaussian", attr.gaussian},
        {"brightness", attr.brightness},
        {"eye_light", attr.eye_light},
        {"skin_light", attr.skin_light},
        {"face_height", attr.face_height},
        {"integrity", attr.integrity},
        {"eye_open", attr.eye_open},
        {"eyes_unknown", attr.eyes_unknown},
        {"eye_blink", attr.eye_blink},
        {"left_eye_blink_ratio", attr.left_eye_blink_ratio},
        {"right_eye_blink_ratio", attr.right_eye_blink_ratio},
        {"leftEyeOpenScoreAux", attr.leftEyeOpenScoreAux},
        {"rightEyeOpenScoreAux", attr.rightEyeOpenScoreAux},
        {"leftEyeOccProb", attr.leftEyeOccProb},
        {"rightEyeOccProb", attr.rightEyeOccProb},
        {"mouth_motion", attr.mouth_motion},
        {"mouthOpenScore", attr.mouthOpenScore},
        {"pts_occ_num", attr.pts_occ_num},
        {"occluded", attr.occluded},
        {"colorWarm", attr.colorWarm},
        {"colorCold", attr.colorCold},
    };
}

class FaceInspector final : public Inspector {
public:
    FaceInspector() : FaceInspector(std::make_unique<KFaceMeter>()) {}

    bool start(const Bytes& model) {
        engine_.config(&kCallbacks, this, {.stack_time = std::numeric_limits<float>::infinity()});
        return engine_.init(model);
    }

    // The reset makes the message a verdict on this frame alone. Tracking goes on through it.
    void feed(const LYFrame& frame) override {
        engine_.reset();
        engine_.process_image(frame);
    }

    Finding finding() override {
        Finding finding{.found = attr_.has_face, .message = static_cast<int>(message_)};
        if (!finding.found) {
            return finding;
        }
        const kface::FaceInfo& face = meter_.face()->getFaceInfo();
        finding.attributes = toJson(attr_);
        finding.attributes["iodRatio"] = face.iodRatio;
        finding.attributes["prism"] = meter_.attackScore();
        finding.attributes["box"] =
            QJsonArray{face.rect.x1, face.rect.y1, face.rect.x2, face.rect.y2};
        for (const kface::Point& point : face.landmarks) {
            finding.points.append({point.x, point.y});
        }
        return finding;
    }

private:
    explicit FaceInspector(std::unique_ptr<KFaceMeter> meter)
        : meter_(*meter), engine_(std::move(meter)) {}

    static void update(void* context, const LYFaceState& state, const LYFaceAttr& attr) {
        auto& self = *static_cast<FaceInspector*>(context);
        self.message_ = state.message;
        self.attr_ = attr;
    }

    static constexpr LynraCallback kCallbacks{.handleFaceStateUpdated = update};

    KFaceMeter& meter_;
    CFaceLynra engine_;
    LYFaceMessage message_ = LYFaceMessage::NoFace;
    LYFaceAttr attr_;
};

} // namespace

std::unique_ptr<Inspector> makeFaceInspector(const Bytes& model) {
    auto inspector = std::make_unique<FaceInspector>();
    return inspector->start(model) ? std::move(inspector) : nullptr;
}

} // namespace kestova
