#pragma once

#include "platform/runtime/lifetime.h"
#include "platform/ui/drawing.h"

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

namespace kestova {

/// The latest frame of a camera, for widgets to paint. It is held by `std::shared_ptr`, and keeps
/// its last frame when the camera stops.
class CameraPreview : public std::enable_shared_from_this<CameraPreview> {
public:
    // Any thread.

    /// Never waits. Frames that come faster than the screen paints replace each other.
    void setFrame(const QImage& frame);
    QImage frame() const { return frame_.get(); }

    /// Shows the picture as a mirror would, as users expect of a front camera.
    void setMirrored(bool mirrored) { mirrored_ = mirrored; }
    bool isMirrored() const { return mirrored_; }

    void setVideoGravity(Gravity gravity) { gravity_ = gravity; }
    Gravity videoGravity() const { return gravity_; }

    // Main thread.

    /// Repaints `widget` after each new frame, for as long as it lives.
    void addViewer(QWidget* widget);

    /// Paints nothing before the first frame.
    void paint(QPainter& painter, const QRectF& frame) const;

    /// Paints only what lies inside `shape`, with smooth edges. The picture must cover the shape.
    void paint(QPainter& painter, const QRectF& frame, const QPainterPath& shape) const;

private:
    QTransform mirrorAbout(const QRectF& frame) const;
    void repaintViewers();

    Guarded<QImage> frame_;
    std::atomic<bool> mirrored_ = false;
    std::atomic<bool> repaintQueued_ = false;
    std::atomic<Gravity> gravity_ = Gravity::AspectFit;
    std::vector<QPointer<QWidget>> viewers_;
};

/// A widget that shows a preview over its whole area, on black. It lets the mouse through.
class CameraPreviewView : public QWidget {
public:
    /// It starts with the size of `parent`. A null preview stays black.
    explicit CameraPreviewView(std::shared_ptr<CameraPreview> preview, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<CameraPreview> preview_;
};

} // namespace kestova
