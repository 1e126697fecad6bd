#include "document/views/screens/scan_with_confirm_view.h"

#include "core/settings/device_info.h"
#include "document/views/theme.h"
#include "document/views/view_utility.h"
#include "document/views/widgets/frame_drawing.h"
#include "document/views/widgets/image_factory.h"
#include "document/views/widgets/tip_label.h"
#include "platform/runtime/codecs/base64.h"
#include "platform/ui/widgets.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kestova {
namespace {

constexpr QLatin1StringView kTipKeyPrefix{"kdoc_tips_"};
constexpr QLatin1StringView kChoiceKeyPrefix{"kdoc_scan_"};

// The tips and the buttons start at a share of the screen's height.
constexpr double kTipsShare = 0.2;
constexpr double kChoicesShare = 0.635;
constexpr double kChoicesOffset = 86;

constexpr int kTipFontSize = 24;
constexpr double kTipHeight = 36;
constexpr int kDetailFontSize = 16;
constexpr double kDetailOffset = 46;
constexpr double kDetailHeight = 50;

constexpr QColor kFlashStartColor{255, 255, 255, 204};
constexpr QColor kFlashEndColor{255, 255, 255, 77};
constexpr int kFlashMs = 300;

struct BuiltInIcon {
    QLatin1StringView name;
    QImage (*draw)();
    /// In fractions of the frame.
    QRectF defaultPlace;
};

constexpr BuiltInIcon kBuiltInIcons[] = {
    {"people"_L1, OstraKSVImageFactory::peopleImage, {0.709, 0.336, 0.228, 0.444}},
    {"chip"_L1, OstraKSVImageFactory::chipImage, {0.101, 0.32, 0.15, 0.213}},
};

QRectF placeOf(const KSVMaskIcons& icon, const QRectF& defaults, const QRectF& frame) {
    return {frame.x() + icon.x.value_or(defaults.x()) * frame.width(),
            frame.y() + icon.y.value_or(defaults.y()) * frame.height(),
            icon.w.value_or(defaults.width()) * frame.width(),
            icon.h.value_or(defaults.height()) * frame.height()};
}

} // namespace

struct KSVScanWithConfirmCameraView::PageLook {
    QLatin1StringView backgroundColorKey;
    QLatin1StringView tipsColorKey;
    QLatin1StringView detailKey;
    QLatin1StringView defaultDetail;
};

KSVScanWithConfirmCameraView::KSVScanWithConfirmCameraView(const KSVCfgColl& coll, bool showBrand,
                                                           QWidget* parent)
    : KSVBaseScanCameraView(OstraKSVViewUtility::centeredCardRect(), parent),
      tipLabel_(new DocTipLabel(QRectF(0, kTipsShare * height(), width(), kTipHeight), kTipFontSize,
                                1, this)),
      tipsDetailLabel_(
          new DocTipLabel(QRectF(0, kTipsShare * height() + kDetailOffset, width(), kDetailHeight),
                          kDetailFontSize, 2, this)),
      choices_(kChoiceKeyPrefix, kChoicesShare * height() + kChoicesOffset, this) {
    connect(choices_.submit, &QAbstractButton::clicked, this, [this] {
        choices_.setVisible(false);
        tellDelegate(&IKSVScanConfirmDelegate::okButtonClicked);
    });
    connect(choices_.retake, &QAbstractButton::clicked, this,
            [this] { tellDelegate(&IKSVScanConfirmDelegate::cancelButtonClicked); });
    poweredByKestova()->setVisible(showBrand);
    updateColl(coll);
    updateToScanPage();
}

void KSVScanWithConfirmCameraView::updateColl(const KSVCfgColl& coll) {
    guides_.clear();
    for (const KSVMaskIcons& icon : coll.icons) {
        guides_.push_back(guideFor(icon));
    }
    tipLabel_->setTip(
        OstraKDocLocalizedString::pageTipWithKey(kTipKeyPrefix + coll.pageKey(), coll.pageNo));
    update();
}

KSVScanWithConfirmCameraView::Guide KSVScanWithConfirmCameraView::guideFor(
    const KSVMaskIcons& icon) const {
    for (const auto& [name, draw, defaultPlace] : kBuiltInIcons) {
        if (icon.data == name) {
            return {draw(), placeOf(icon, defaultPlace, cameraRect())};
        }
    }
    const QByteArray bytes = decodeBase64Leniently(icon.data.value_or(QString()).toLatin1());
    return {QImage::fromData(bytes), placeOf(icon, {}, cameraRect())};
}

void KSVScanWithConfirmCameraView::setBtnClickDelegate(
    std::weak_ptr<IKSVScanConfirmDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void KSVScanWithConfirmCameraView::tellDelegate(void (IKSVScanConfirmDelegate::*choice)()) const {
    if (const auto delegate = delegate_.lock()) {
        std::invoke(choice, *delegate);
    }
}

void KSVScanWithConfirmCameraView::showConfirmPage(const QImage& image) {
    flashScreen();
    updateToConfirmPage(image);
}

void KSVScanWithConfirmCameraView::flashScreen() {
    auto* flash = new QWidget(this);
    flash->setGeometry(rect());
    setBackgroundColor(flash, kFlashStartColor);
    flash->show();

    auto* fade = new QVariantAnimation(flash);
    fade->setStartValue(kFlashStartColor);
    fade->setEndValue(kFlashEndColor);
    fade->setDuration(kFlashMs);
    connect(fade, &QVariantAnimation::valueChanged, flash,
            [flash](const QVariant& color) { setBackgroundColor(flash, color.value<QColor>()); });
    connect(fade, &QVariantAnimation::finished, flash, [flash] { deleteOnMain(flash); });
    fade->start();
}

void KSVScanWithConfirmCameraView::changeUIBaseAlgConfig(const KSVScanAlgorithm& algorithm) {
    KSVBaseScanCameraView::changeUIBaseAlgConfig(algorithm);
    updateToScanPage();
}

void KSVScanWithConfirmCameraView::stateDidUpdate(CaptureState state) {
    KSVBaseScanCameraView::stateDidUpdate(state);
    if (state == CaptureState::Capturing) {
        updateToScanPage();
    }
}

void KSVScanWithConfirmCameraView::updateToConfirmPage(const QImage& image) {
    stillPicture_ = image;
    apply({"kdoc_scan_confirm_bg_color"_L1, "kdoc_scan_frame_tips_color"_L1,
           "kdoc_scan_confirm_detail"_L1, "Make sure the picture has no glare and not blurry."_L1});
}

void KSVScanWithConfirmCameraView::updateToScanPage() {
    stillPicture_.reset();
    apply({kDocFrameBackgroundColorKey, kDocFrameTipsColorKey, kDocScanTipsDetailKey,
           "Hold your card within the frame until all 4 edges turn blue."_L1});
}

void KSVScanWithConfirmCameraView::apply(const PageLook& look) {
    backgroundColor_ = docThemeColor(look.backgroundColorKey);
    tipLabel_->setTextColor(docThemeColor(look.tipsColorKey));
    tipsDetailLabel_->setTextColor(docThemeColor(look.tipsColorKey));
    tipsDetailLabel_->setTip(
        OstraKDocLocalizedString::localizedStringWithKey(look.detailKey, look.defaultDetail));
    choices_.setVisible(stillPicture_.has_value());
    update();
}

QString KSVScanWithConfirmCameraView::localizeStringWithArray(const QStringList& texts) {
    if (texts.size() != 2) {
        return {};
    }
    return NVXDeviceInfo::getInstance().languageName().contains("HK"_L1) ? texts[0] : texts[1];
}

void KSVScanWithConfirmCameraView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (stillPicture_) {
        paintStillPicture(painter, rect(), *stillPicture_);
        drawBackgroundFrame(painter, backgroundColor_);
        return;
    }
    drawBackgroundFrame(painter, backgroundColor_);
    drawCameraRect(painter);
    drawGuideFrame(painter);
}

void KSVScanWithConfirmCameraView::drawGuideFrame(QPainter& painter) const {
    for (const Guide& guide : guides_) {
        drawImage(painter, guide.frame, guide.image, Gravity::Stretch);
    }
}

} // namespace kestova
