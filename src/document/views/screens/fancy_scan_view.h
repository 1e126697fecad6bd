#pragma once

#include "document/views/screens/doc_view.h"
#include "platform/ui/animated_value.h"

namespace kestova {

class ImageView;
class OstraCardLocationView;
class OstraKSVInsetsLabelView;

/// The scan screen without a frame. Four corner marks pulse in its middle until the card is found,
/// and then sit on the card's own corners.
class OstraKSVFancyScanCameraView : public OstraKSVDocView,
                                    public KSVScanCameraProtocol,
                                    public OstraKSVFancyScanViewProtocol {
public:
    explicit OstraKSVFancyScanCameraView(QWidget* parent);

    /// The page key, which chooses the tips.
    void setCurrentDocType(const QString& docType) { currentDocType_ = docType; }

    void stateDidUpdate(CaptureState state) override;
    /// The card's default marks, in the middle of the screen: the view finder is the whole picture,
    /// moved up as every frame is, and its middle lies above them.
    QRectF documentMarksRect() const override;

    void beginCapture() override;
    void endCapture() override;
    /// The whole picture.
    DocCorners frameCornerArray() const override { return cornersOf({0, 0, 1, 1}); }

    /// Ignored from the failed state until the next capturing one.
    void updateLocation(const std::optional<LYQuad>& points) override;
    void highlightForSuccess(bool isLit) override;
    void updateMessage(LYDocMessage code) override;
    void showImage(const QImage& image) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startOver();
    void beginBreatheAnimate();
    void setDefaultCornersVisible(bool visible);

    OstraKSVInsetsLabelView* tipLabel_;
    ImageView* successView_;
    OstraCardLocationView* cardLocationView_;
    QString currentDocType_;
    QImage stillPicture_;
    AnimatedValue breath_{this, 1};
    bool showsDefaultCorners_ = true;
    bool isInterrupt_ = false;
};

} // namespace kestova
