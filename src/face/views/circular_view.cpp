#include "face/views/circular_view.h"

#include "core/theme/mosaic_config.h"
#include "face/views/camera_window.h"
#include "face/views/progress_bar.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/ui/button.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/text.h"

#include <QPainter>
#include <QtMath>

namespace kestova {
namespace {

constexpr QLatin1StringView kTipColorKey{"kface_top_tip_color"};
constexpr QLatin1StringView kShowRemindKey{"kface_show_common_remind"};
constexpr QLatin1StringView kRemindTextKey{"kface_common_remind"};
constexpr QLatin1StringView kRemindColorKey{"kface_common_remind_color"};

constexpr QColor kStopScanColor{16, 142, 233};
constexpr QColor kBrandColor{176, 176, 176};
constexpr int kRemindFontSize = 17;

// The widths of the screens that have font sizes of their own.
constexpr int kSmallWidth = 320;
constexpr int kMediumWidth = 375;
constexpr int kLargeWidth = 414;

constexpr int kRemindSideMargin = 40;
constexpr int kSpacing = 20;

/// From the top of the screen. A part of it grows with the screen's height.
struct Offset {
    static constexpr double kReferenceHeight = 568;

    double fixed;
    double atReferenceHeight;

    double on(int screenHeight) const {
        return fixed + atReferenceHeight * screenHeight / kReferenceHeight;
    }
};

constexpr Offset kTipTop{.fixed = 45, .atReferenceHeight = 21};
constexpr Offset kWindowTop{.fixed = 132, .atReferenceHeight = 31};

/// What the texts leave free at the screen's ends.
QMargins insetsFor(int screenHeight) {
    constexpr int kTallHeight = 812;
    constexpr QMargins kTall{0, 44, 0, 30};
    constexpr QMargins kShort{0, 15, 0, 13};
    return screenHeight >= kTallHeight ? kTall : kShort;
}

struct FontSizes {
    int tip;
    int stopScan;
    int brand;
};

// A screen that is wider than a phone gets the smallest sizes, not the largest.
FontSizes fontSizesFor(int screenWidth) {
    if (screenWidth <= kSmallWidth || screenWidth > kLargeWidth) {
        return {.tip = 16, .stopScan = 16, .brand = 12};
    }
    if (screenWidth <= kMediumWidth) {
        return {.tip = 20, .stopScan = 16, .brand = 12};
    }
    return {.tip = 25, .stopScan = 20, .brand = 14};
}

double zoomOf(FaceScaleLevel level) {
    switch (level) {
    case FaceScaleLevel::Resting:
        return 1.05;
    case FaceScaleLevel::MoveAway:
        return 1.1;
    default:
        return 1;
    }
}

} // namespace

HXECircularView::HXECircularView(QWidget* parent)
    : QWidget(parent),
      compactLayer_(new FaceCameraWindow(this)),
      progressBar_(new HXECircleProgressBar(this)),
      tipLabel_(new Label(this)),
      commonRemindLabel_(new Label(this)),
      powerByLayer_(new Label(this)),
      stopScanTipButton_(new Button(u"stopScan"_s, this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(screenBounds());
    stopScanTipButton_->hide();
    connect(stopScanTipButton_, &QAbstractButton::clicked, this, [this] {
        stopScanTipButton_->setEnabled(false);
        onBackBtnPressed();
    });
    applyTheme();
    layoutSubviews();
}

void HXECircularView::applyTheme() {
    const auto theme = KSVMosaicConfig::current();
    const FontSizes sizes = fontSizesFor(width());

    tipLabel_->setFont(boldSystemFont(sizes.tip));
    tipLabel_->setTextColor(theme->colorWithKey(kTipColorKey));

    commonRemindLabel_->setFont(systemFont(kRemindFontSize));
    commonRemindLabel_->setTextColor(theme->colorWithKey(kRemindColorKey));
    commonRemindLabel_->setText(theme->stringConfig(kRemindTextKey).value_or(QString()));
    commonRemindLabel_->setVisible(theme->boolValueWithKey(kShowRemindKey));

    powerByLayer_->setFont(systemFont(sizes.brand));
    powerByLayer_->setTextColor(kBrandColor);

    stopScanTipButton_->setFont(systemFont(sizes.stopScan));
    stopScanTipButton_->setTextColor(kStopScanColor);
}

QRectF HXECircularView::compactLayerFrame() const {
    const double diameter = kWindowShareOfWidth * width();
    return {(width() - diameter) / 2, kWindowTop.on(height()), diameter, diameter};
}

void HXECircularView::layoutSubviews() {
    const QMargins insets = insetsFor(height());
    tipLabel_->fitHeight(width());
    tipLabel_->move(0, insets.top() + qRound(kTipTop.on(height())));

    const QRectF window = compactLayerFrame();
    compactLayer_->setGeometry({window.topLeft().toPoint(), window.size().toSize()});
    progressBar_->setGeometry(compactLayer_->geometry());

    commonRemindLabel_->fitHeight(width() - 2 * kRemindSideMargin);
    commonRemindLabel_->move(kRemindSideMargin, qRound(window.bottom()) + kSpacing);

    powerByLayer_->fitHeight(width());
    powerByLayer_->move(0, height() - insets.bottom() - powerByLayer_->height());

    const QSizeF link = textSize(stopScanTipButton_->text(), stopScanTipButton_->font());
    stopScanTipButton_->resize(qCeil(link.width()) + kSpacing, qCeil(link.height()));
    stopScanTipButton_->move((width() - stopScanTipButton_->width()) / 2,
                             powerByLayer_->y() - kSpacing - stopScanTipButton_->height());
}

void HXECircularView::setHXECirViewDelegate(std::weak_ptr<HXECircularViewProtocol> delegate) {
    hXECirViewDelegate_ = std::move(delegate);
}

void HXECircularView::onBackBtnPressed() {
    if (const auto delegate = hXECirViewDelegate_.lock()) {
        delegate->onStopScan();
    }
}

void HXECircularView::addCameraPreviewLayer(std::shared_ptr<CameraPreview> preview) {
    compactLayer_->setPreview(std::move(preview));
}

void HXECircularView::setMaskImage(const QImage& image) {
    compactLayer_->setGuideImage(image);
}

void HXECircularView::guideImageHidden(bool hidden) {
    compactLayer_->setGuideImageHidden(hidden);
}

void HXECircularView::scale(FaceScaleLevel level) {
    compactLayer_->setZoom(zoomOf(level));
}

void HXECircularView::showPercent(double percent) {
    runOnMain([&] { progressBar_->setProgress(percent, true); });
}

void HXECircularView::showBottomTip(const QString& text) {
    const QString tip = text.trimmed();
    if (!tip.isEmpty() && tip != tipLabel_->text()) {
        tipLabel_->setText(tip);
        layoutSubviews();
    }
}

void HXECircularView::showBrandTip(const QString& text) {
    powerByLayer_->setText(text);
    layoutSubviews();
}

void HXECircularView::powerByLayerHidden(bool hidden) {
    powerByLayer_->setHidden(hidden);
}

void HXECircularView::showStopScanTip(const QString& text) {
    stopScanTipButton_->setText(text);
    layoutSubviews();
}

void HXECircularView::setStopScanButtonHidden(bool hidden) {
    stopScanTipButton_->setHidden(hidden);
}

void HXECircularView::setViewListVisible(bool visible) {
    tipLabel_->setVisible(visible);
    progressBar_->setVisible(visible);
    powerByLayerHidden(!visible);
}

void HXECircularView::changeBackGroudColor(const QColor& color) {
    if (color != backgroundColor_) {
        backgroundColor_ = color;
        repaint();
    }
}

void HXECircularView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (backgroundColor_.alphaF() < 1) {
        painter.fillRect(rect(), Qt::white);
    }
    painter.fillRect(rect(), backgroundColor_);
}

} // namespace kestova
