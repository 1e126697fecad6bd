#pragma once

#include "document/views/screens/doc_view.h"

namespace kestova {

/// The photograph screen, put together from the frame and the bottom bar that the layout names.
class OstraKSVMosaicBaseView : public OstraKSVDocView,
                               public IKSVBaseView,
                               public IKSVButtonClickDelegate {
public:
    using OstraKSVDocView::OstraKSVDocView;

    /// A part whose type names no class is left out.
    void setConfig(const QVariantMap& config) override;
    void setRuntimeConfig(const QVariantMap& config) override;
    void stateDidUpdate(CaptureState state) override;
    void imageCaptured(const QImage& image) override;

    void setCapture(CaptureBlock capture, CompletionBlock completionBlock) override;
    void setCaptureImage(const QImage& image, CompletionBlock completionBlock) override;

    void captureButtonClicked() override;
    void retryButtonClicked() override { complete(false); }
    void confirmButtonClicked() override { complete(true); }
    void exitButtonClicked() override { requestQuit(); }

    /// From the centre's x and y, and a width and a height or the side of a square, all as
    /// fractions. Any other count gives the empty rectangle.
    static QRectF rectFromArray(const QVariantList& position, QSizeF superViewSize);

private:
    IKSVBaseView* addPart(const QString& type);
    void complete(bool isConfirmed) const;

    // Children, or null.
    IKSVBaseView* cameraView_ = nullptr;
    IKSVBaseView* bottomView_ = nullptr;

    CaptureBlock captureBlock_;
    CompletionBlock completionBlock_;
};

} // namespace kestova
