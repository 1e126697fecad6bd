/*
 * Hands camera frames from the thread that sets them to the widgets that show them. setFrame
 * stores the frame and queues a repaint on the main thread, where the viewers are asked to update
 * and then paint the newest frame stored. A CameraPreviewView registers itself as such a viewer.
 */
#include "platform/ui/camera_preview.h"

#include "platform/runtime/threads/main_thread.h"

#include <QPainter>

namespace kestova {

void CameraPreview::setFrame(const QImage& frame) {
    frame_.set(frame);
    // The frame is stored first, so a repaint already queued will find it.
    if (!repaintQueued_.exchange(true)) {
        postToMain(weakly(this, [this] { repaintViewers(); }));
    }
}

void CameraPreview::addViewer(QWidget* widget) {
    viewers_.emplace_back(widget);
    widget->update();
}

void CameraPreview::paint(QPainter& painter, const QRectF& frame) const {
    painter.save();
    painter.setTransform(mirrorAbout(frame), true);
    drawImage(painter, frame, frame_.get(), gravity_);
    painter.restore();
}

void CameraPreview::paint(QPainter& painter, const QRectF& frame, const QPainterPath& shape) const {
    const QImage image = frame_.get();
    const QTransform mirror = mirrorAbout(frame);
    painter.save();
    painter.setTransform(mirror, true);
    // The painter mirrors the shape too, so it is mirrored beforehand and ends up where the caller
    // put it.
    fillWithImage(painter, mirror.map(shape), image, placedRect(image.size(), frame, gravity_));
    painter.restore();
}

QTransform CameraPreview::mirrorAbout(const QRectF& frame) const {
    // Maps x to 2 * centre - x: in a frame from 0 to 100, 10 goes to 90.
    return mirrored_ ? QTransform(-1, 0, 0, 1, 2 * frame.center().x(), 0) : QTransform();
}

void CameraPreview::repaintViewers() {
    // Cleared before the updates, so that a frame arriving meanwhile queues another repaint.
    repaintQueued_ = false;
    // A QPointer turns null when its widget is deleted.
    std::erase(viewers_, nullptr);
    for (QWidget* viewer : viewers_) {
        viewer->update();
    }
}

CameraPreviewView::CameraPreviewView(std::shared_ptr<CameraPreview> preview, QWidget* parent)
    : QWidget(parent), preview_(std::move(preview)) {
    // Qt then erases nothing beforehand, so paintEvent must fill the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent) {
        resize(parent->size());
    }
    if (preview_) {
        preview_->addViewer(this);
    }
}

void CameraPreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (preview_) {
        preview_->paint(painter, rect());
    }
}

} // namespace kestova
