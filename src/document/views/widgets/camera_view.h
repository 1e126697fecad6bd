#pragma once

#include "document/views/protocols.h"

#include <QWidget>

namespace kestova {

class DocTipLabel;
class ImageView;

/// Covers the screen and dims all but a rounded frame, in which the user is to hold the card. It
/// also shows a tip above the frame, the still picture, and the success badge.
class OstraKSVCameraView : public QWidget, public IKSVBaseView {
public:
    explicit OstraKSVCameraView(QWidget* parent);

    void setConfig(const QVariantMap& config) override;
    void stateDidUpdate(CaptureState state) override;
    void imageCaptured(const QImage& image) override;
    QRectF getFrameRect() const override;

    /// As the fancy scan has them: each is blue when lit, and else white.
    void light(bool corner, bool line);

protected:
    static constexpr double kLineWidth = 3;

    /// The strings key of the tip, where the layout names none.
    virtual QString tipsKeys(const QString& docType) const;
    /// Paints over the surround and under the outline.
    virtual void paintInsideFrame(QPainter& /*painter*/) const {}

    void paintEvent(QPaintEvent* event) override;

    const QVariantMap& cameraConfig() const { return cameraConfig_; }
    QColor strokeLineColor() const { return strokeLineColor_; }

private:
    void updateTip();

    QVariantMap cameraConfig_;
    const QColor backgroundColor_;
    QColor strokeLineColor_;
    QColor strokeCornorColor_;
    QImage stillPicture_;
    /// Null when the frame leaves no room above it.
    DocTipLabel* tipLabel_ = nullptr;
    ImageView* successView_;
};

/// For a capture without a frame: its frame lies just outside the screen.
class OstraKSVNoframeCameraView : public OstraKSVCameraView {
public:
    using OstraKSVCameraView::OstraKSVCameraView;

    QRectF getFrameRect() const override;

protected:
    QString tipsKeys(const QString& docType) const override;
};

} // namespace kestova
