/*
 * Lays the camera overlay over the screen: still picture, dimmed surround, outline and corner
 * marks, with a tip and a success badge as child widgets. setConfig stores the layout from which
 * getFrameRect works out the frame at each paint, so it has to come before the first state. State
 * changes then switch the tip, the toast, the badge and the still picture. Subclasses alter the
 * frame, the tip's key or the inside of the frame through virtual methods.
 */
#include "document/views/widgets/camera_view.h"

#include "core/theme/mosaic_config.h"
#include "document/loading_toast.h"
#include "document/views/theme.h"
#include "document/views/view_utility.h"
#include "document/views/widgets/frame_drawing.h"
#include "document/views/widgets/image_factory.h"
#include "document/views/widgets/tip_label.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/widgets.h"

#include <QPainter>

namespace kestova {
namespace {

constexpr QLatin1StringView kLineColorKey{"kdoc_line_color"};
constexpr double kCornerWidth = 6;

constexpr int kTipFontSize = 18;
constexpr int kTipLines = 2;
constexpr double kTipHeight = 50;
constexpr double kTipGap = 20;
/// As a share of the screen's width.
constexpr double kTipSideMargin = 0.05;

QRectF tipRectAbove(const QRectF& frame) {
    const int width = screenSize().width();
    // Cut to a whole number: a width of 375 gives 18 and not 18.75, and the tip is 339 wide. For a
    // frame that starts at 200, it runs from 130 to 180.
    const double margin = static_cast<int>(width * kTipSideMargin);
    return {margin, frame.top() - kTipGap - kTipHeight, width - 2 * margin, kTipHeight};
}

} // namespace

OstraKSVCameraView::OstraKSVCameraView(QWidget* parent)
    : QWidget(parent),
      backgroundColor_(docThemeColor(kDocFrameBackgroundColorKey)),
      strokeLineColor_(docThemeColor(kLineColorKey)),
      strokeCornorColor_(strokeLineColor_),
      successView_(addSuccessView(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(screenBounds());
}

void OstraKSVCameraView::setConfig(const QVariantMap& config) {
    cameraConfig_ = config;
    // An empty rectangle also has its top at 0, so a layout without a usable frame gets no label,
    // and updateTip allows for that.
    if (const QRectF frame = getFrameRect(); frame.top() > 0) {
        tipLabel_ = new DocTipLabel(tipRectAbove(frame), kTipFontSize, kTipLines, this);
    }
}

QRectF OstraKSVCameraView::getFrameRect() const {
    return OstraKSVViewUtility::cameraFrame(cameraConfig_.value(kLayoutCameraFrameKey).toList());
}

void OstraKSVCameraView::stateDidUpdate(CaptureState state) {
    // Capturing also serves as the reset after an earlier attempt: it takes away the toast, the
    // badge and the picture. Confirming and Failed change nothing here.
    if (state == CaptureState::Capturing) {
        updateTip();
        document::dismissToast();
        successView_->hide();
        stillPicture_ = {};
        update();
    } else if (state == CaptureState::Processing) {
        document::showToast();
    } else if (state == CaptureState::Succeeded) {
        successView_->show();
        document::dismissToast();
    }
}

void OstraKSVCameraView::updateTip() {
    const auto theme = KSVMosaicConfig::current();
    // A key in the layout wins over the one built from the document type.
    QString key = cameraConfig_.value(kLayoutTipKey).toString();
    if (key.isEmpty()) {
        key = tipsKeys(theme->currentDocType());
    }
    if (tipLabel_) {
        tipLabel_->setTip(OstraKDocLocalizedString::pageTipWithKey(key, theme->currentPageNo()));
    }
}

QString OstraKSVCameraView::tipsKeys(const QString& docType) const {
    return "kdoc_standard_frame_tips_"_L1 + docType;
}

void OstraKSVCameraView::imageCaptured(const QImage& image) {
    // A null image leaves the picture that is already shown.
    if (!image.isNull()) {
        stillPicture_ = image;
        update();
    }
}

void OstraKSVCameraView::light(bool corner, bool line) {
    // Replaces the theme's line colour for good, since the unlit state is white.
    strokeCornorColor_ = corner ? kDocHighlightColor : QColor(Qt::white);
    strokeLineColor_ = line ? kDocHighlightColor : QColor(Qt::white);
    update();
}

void OstraKSVCameraView::paintEvent(QPaintEvent*) {
    const QRectF frame = getFrameRect();
    const QPainterPath outline = roundedFramePath(frame);
    QPainter painter(this);
    // The order makes the layers: the surround has to dim the picture, and the corner marks, twice
    // as wide as the outline, have to cover it.
    paintStillPicture(painter, rect(), stillPicture_);
    paintSurround(painter, rect(), outline, backgroundColor_);
    paintInsideFrame(painter);
    paintLine(painter, outline, strokeLineColor_, kLineWidth);
    paintLine(painter, cornerPathWithFrameRect(frame), strokeCornorColor_, kCornerWidth);
}

QRectF OstraKSVNoframeCameraView::getFrameRect() const {
    // Six beyond each edge hides the strokes even at the rounded corners. The screen's corner is
    // 8.49 from the centre of the arc, whose radius is 12, and the widest stroke reaches in only
    // to 9.
    return QRectF(screenBounds())
        .adjusted(-kCornerWidth, -kCornerWidth, kCornerWidth, kCornerWidth);
}

QString OstraKSVNoframeCameraView::tipsKeys(const QString& docType) const {
    return "kdoc_empty_frame_tips_"_L1 + docType;
}

} // namespace kestova
