#include "face/views/circular_view.h"

#include "core/theme/mosaic_config.h"
#include "face/views/camera_window.h"
#include "face/views/progress_bar.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/main_thread.h"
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

// The layout is drawn for a screen of the reference height, and partly stretches with the real one.
constexpr double kReferenceHeight = 568;
constexpr int kTallScreenHeight = 812;
constexpr double kWindowShareOfWidth = 0.6;
constexpr int kRemindSideMargin = 40;
constexpr int kSpacing = 20;

struct FontSizes {
    int tip;
    int stopScan;
    int brand;
};

// A screen that is wider than a phone gets the smallest sizes, which themes are made for.
FontSizes fontSizesFor(int screenWidth) {
    if (screenWidth <= 320 || screenWidth > 414) {
        return {.tip = 16, .stopScan = 16, .brand = 12};
    }
    if (screenWidth <= 375) {
        return {.tip = 20, .stopScan = 16, .brand = 12};
    }
    return {.tip = 25, .stopScan = 20, .brand = 14};
}

double tipTop(int screenHeight) {
    const int inset = screenHeight >= kTallScreenHeight ? 44 : 15;
    return inset + 45 + 21 * screenHeight / kReferenceHeight;
}

double windowTop(int screenHeight) {
    return 132 + 31 * screenHeight / kReferenceHeight;
}

int brandBottom(int screenHeight) {
    return screenHeight - (screenHeight >= kTallScreenHeight ? 30 : 13);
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
    return {(width() - diameter) / 2, windowTop(height()), diameter, diameter};
}

void HXECircularView::layoutSubviews() {
    tipLabel_->fitHeight(width());
    tipLabel_->move(0, qRound(tipTop(height())));

    const QRectF window = compactLayerFrame();
    compactLayer_->setGeometry({window.topLeft().toPoint(), window.size().toSize()});
    progressBar_->setGeometry(compactLayer_->geometry());

    commonRemindLabel_->fitHeight(width() - 2 * kRemindSideMargin);
    commonRemindLabel_->move(kRemindSideMargin, qRound(window.bottom()) + kSpacing);

    powerByLayer_->fitHeight(width());
    powerByLayer_->move(0, brandBottom(height()) - powerByLayer_->height());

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
