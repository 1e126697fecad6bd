#pragma once

#include "platform/ui/camera_preview.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <memory>

namespace kestova {

class Button;
class FaceCameraWindow;
class HXECircleProgressBar;
class Label;

class HXECircularViewProtocol {
public:
    virtual ~HXECircularViewProtocol() = default;

    /// The user wants to leave the capture.
    virtual void onStopScan() = 0;
};

/// What a scan screen can be told. The circular one shows only the progress.
class HXEScanViewProtocol {
public:
    virtual ~HXEScanViewProtocol() = default;

    /// From 0 to 1.
    virtual void showPercent(double percent) = 0;

    virtual void setScanViewScale(double /*scale*/) {}
    virtual void setNaviBarAlpha(double /*alpha*/) {}
    virtual void beginScanWithAudio(const QString& /*audio*/) {}
    virtual void stopScanWithAudio(const QString& /*audio*/) {}
    virtual void showError(const QString& /*error*/, const QString& /*withAudio*/) {}
    virtual void clearErrorMessageAndAudio() {}
    virtual void showSoundStatus(bool /*isOn*/) {}
    virtual void setLeftEyeCoordinate(const QRectF& /*left*/, const QRectF& /*right*/) {}
};

/// How large the camera's picture is shown. From 0 on these are the engine's scale hints: a larger
/// picture makes the user move away.
enum class FaceScaleLevel { Unscaled = -1, Resting = 0, MoveAway = 1, MoveCloser = 2 };

/// The screen of the face capture: a tip, the round camera window with its progress ring, and the
/// brand line. It is as large as the main screen, and keeps the theme that it was made with.
class HXECircularView : public QWidget, public HXEScanViewProtocol {
public:
    /// The camera window's diameter, as a share of the screen's width.
    static constexpr double kWindowShareOfWidth = 0.6;

    explicit HXECircularView(QWidget* parent = nullptr);

    void setHXECirViewDelegate(std::weak_ptr<HXECircularViewProtocol> delegate);
    void onBackBtnPressed();

    // The camera window.

    QRectF compactLayerFrame() const;
    void addCameraPreviewLayer(std::shared_ptr<CameraPreview> preview);
    /// Covers the camera's picture; a null image uncovers it.
    void setMaskImage(const QImage& image);
    void guideImageHidden(bool hidden);
    void scale(FaceScaleLevel level);
    /// Any thread.
    void showPercent(double percent) override;

    // The texts.

    /// The line above the window. A blank text leaves the last tip standing.
    void showBottomTip(const QString& text);
    void showBrandTip(const QString& text);
    void powerByLayerHidden(bool hidden);
    /// A link above the brand line that stops the scan. It starts hidden.
    void showStopScanTip(const QString& text);
    void setStopScanButtonHidden(bool hidden);

    // The tip, the ring and the brand line together.
    void hideViewList() { setViewListVisible(false); }
    void showViewList() { setViewListVisible(true); }

    /// Paints before it returns, because a colour of the flash lasts for only one frame.
    void changeBackGroudColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();
    void layoutSubviews();
    void setViewListVisible(bool visible);

    std::weak_ptr<HXECircularViewProtocol> hXECirViewDelegate_;
    QColor backgroundColor_ = Qt::white;
    FaceCameraWindow* compactLayer_;
    HXECircleProgressBar* progressBar_;
    Label* tipLabel_;
    Label* commonRemindLabel_;
    Label* powerByLayer_;
    Button* stopScanTipButton_;
};

} // namespace kestova
