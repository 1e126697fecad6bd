#pragma once

#include "document/config/base_model.h"
#include "document/config/scan_algorithm.h"

#include <optional>
#include <vector>

namespace kestova {

/// A guide icon, placed in fractions of the frame.
struct KSVMaskIcons : OstraKDocBaseModel<KSVMaskIcons> {
    /// "people", "chip", or the picture itself as Base64.
    std::optional<QString> data;
    std::optional<double> w;
    std::optional<double> h;
    std::optional<double> x;
    std::optional<double> y;

    static constexpr auto fields() {
        using Self = KSVMaskIcons;
        return std::tuple{
            field("data", &Self::data), field("w", &Self::w), field("h", &Self::h),
            field("x", &Self::x),       field("y", &Self::y),
        };
    }
};

/// How a page is collected.
struct KSVCfgColl : OstraKDocBaseModel<KSVCfgColl> {
    std::optional<QString> docType;
    std::optional<qint64> pageNo;
    /// How often a page that the server rejects may be captured again.
    std::optional<qint64> retryLimit;
    std::vector<KSVMaskIcons> icons;
    /// The centre of the frame in a framed scan, as a fraction of the picture's height.
    std::optional<double> frameLocation;

    // Carried but not read.
    std::optional<qint64> uiType;
    std::optional<qint64> algoType;
    std::optional<qint64> scanTimeout;

    /// Names the page in the theme's layout and strings, as in "00000001003_1".
    QString pageKey() const {
        return docType.value_or(QString()) + u'_' + (pageNo ? QString::number(*pageNo) : QString());
    }

    static constexpr auto fields() {
        using Self = KSVCfgColl;
        return std::tuple{
            field("docType", &Self::docType),
            field("pageNo", &Self::pageNo),
            field("retryLimit", &Self::retryLimit),
            field("icons", &Self::icons),
            field("frameLocation", &Self::frameLocation),
            field("uiType", &Self::uiType),
            field("algoType", &Self::algoType),
            field("scanTimeout", &Self::scanTimeout),
        };
    }
};

/// Carried but not read.
struct KSVAlgorithm : OstraKDocBaseModel<KSVAlgorithm> {
    std::optional<double> exposure;
    std::optional<double> blur;
    std::optional<double> card_detect_score;

    static constexpr auto fields() {
        using Self = KSVAlgorithm;
        return std::tuple{
            field("exposure", &Self::exposure),
            field("blur", &Self::blur),
            field("card_detect_score", &Self::card_detect_score),
        };
    }
};

/// One page of the document.
struct KSVAlgoCfgModules : OstraKDocBaseModel<KSVAlgoCfgModules> {
    KSVCfgColl coll;
    std::optional<KSVAlgorithm> algorithm;
    /// Run in order.
    std::vector<KSVScanAlgorithm> scanAlgorithm;

    static constexpr auto fields() {
        using Self = KSVAlgoCfgModules;
        return std::tuple{
            wholeField("coll", &Self::coll),
            wholeField("algorithm", &Self::algorithm),
            field("scanAlgorithm", &Self::scanAlgorithm),
        };
    }
};

} // namespace kestova
