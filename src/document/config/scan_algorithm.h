#pragma once

#include "document/config/base_model.h"

#include <optional>

namespace kestova {

struct OstraFaceRoi : OstraKDocBaseModel<OstraFaceRoi> {
    std::optional<double> top;
    std::optional<double> left;
    std::optional<double> bottom;
    std::optional<double> right;

    static constexpr auto fields() {
        using Self = OstraFaceRoi;
        return std::tuple{
            field("top", &Self::top),
            field("left", &Self::left),
            field("bottom", &Self::bottom),
            field("right", &Self::right),
        };
    }
};

/// One sub-task of a scan: one picture for the engine to capture.
struct KSVScanAlgorithm : OstraKDocBaseModel<KSVScanAlgorithm> {
    /// "docimage", "angleimage" or "flashimage".
    std::optional<QString> subType;
    bool useFlash = false;
    /// Degrees by which the frame is tilted, about the axis of `rotationMode`.
    double rotationAngle = 0;
    std::optional<QString> rotationMode;
    /// Whether the user confirms a picture after this sub-task.
    bool show = false;
    /// The `subType` whose picture is confirmed, and scanned again when it is rejected.
    std::optional<QString> img;

    // The engine's parameters; see LYDocConfig.
    std::optional<qint64> thickness;
    std::optional<qint64> flash;
    std::optional<qint64> stackTime;
    std::optional<qint64> checkFace;
    std::optional<double> boundaryThreshold;
    std::optional<double> faceThreshold;
    std::optional<double> blurMin;
    std::optional<double> reflectionMin;
    std::optional<double> occlusionMin;
    std::optional<double> shadowMin;
    std::optional<double> integrityMin;
    std::optional<double> distanceMax;
    std::optional<double> distanceMin;
    std::optional<double> pitchMax;
    std::optional<double> pitchMin;
    std::optional<double> yawMax;
    std::optional<double> yawMin;
    std::optional<double> lightSpot;
    std::optional<double> lightSpotMin;

    // Carried but not read.
    std::optional<QString> plateType;
    std::optional<qint64> showDuration;
    std::optional<qint64> guideStayTime;
    std::optional<qint64> alertTime;
    std::optional<OstraFaceRoi> faceROI;

    static constexpr auto fields() {
        using Self = KSVScanAlgorithm;
        return std::tuple{
            field("subType", &Self::subType),
            field("useFlash", &Self::useFlash),
            field("rotationAngle", &Self::rotationAngle),
            field("rotationMode", &Self::rotationMode),
            field("show", &Self::show),
            field("img", &Self::img),
            field("thickness", &Self::thickness),
            field("flash", &Self::flash),
            field("stackTime", &Self::stackTime),
            field("checkFace", &Self::checkFace),
            field("boundaryThreshold", &Self::boundaryThreshold),
            field("faceThreshold", &Self::faceThreshold),
            field("blurMin", &Self::blurMin),
            field("reflectionMin", &Self::reflectionMin),
            field("occlusionMin", &Self::occlusionMin),
            field("shadowMin", &Self::shadowMin),
            field("integrityMin", &Self::integrityMin),
            field("distanceMax", &Self::distanceMax),
            field("distanceMin", &Self::distanceMin),
            field("pitchMax", &Self::pitchMax),
            field("pitchMin", &Self::pitchMin),
            field("yawMax", &Self::yawMax),
            field("yawMin", &Self::yawMin),
            field("lightSpot", &Self::lightSpot),
            field("lightSpotMin", &Self::lightSpotMin),
            field("plateType", &Self::plateType),
            field("showDuration", &Self::showDuration),
            field("guideStayTime", &Self::guideStayTime),
            field("alertTime", &Self::alertTime),
            wholeField("faceROI", &Self::faceROI),
        };
    }
};

} // namespace kestova
