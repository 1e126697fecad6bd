#pragma once

#include "platform/ui/animated_value.h"

#include <QImage>
#include <QWidget>

namespace kestova {

/// A white ring, round which a blue arc turns once a second.
class KestovaUploadWallexSpinnerView : public QWidget {
public:
    explicit KestovaUploadWallexSpinnerView(QWidget* parent = nullptr) : QWidget(parent) {}

    void startAnimating();
    void stopAnimating() { degrees_.set(0); }
    bool isAnimating() const { return degrees_.isAnimating(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnimatedValue degrees_{this};
};

/// Covers the scan screen while a capture is packed and judged, and keeps the mouse from it.
class NVXKestovaUploadToastView : public QWidget {
public:
    explicit NVXKestovaUploadToastView(QWidget* parent) : QWidget(parent) {}

    /// Puts a spinner and the text on the camera window, whose top is at `andStartY`. The dark
    /// choice dims what lies beneath; otherwise that is seen through frosted glass.
    void andSubViewWithFrame(const QRect& frame, const QString& andText, bool andDarkChoice,
                             double andStartY);
    /// For when the screen behind the frosted glass has changed.
    void refreshBackdrop();
    /// Leaves the screen at once, and is deleted soon after.
    void removeFromSuperview();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isDark_ = false;
    QImage backdrop_;
};

} // namespace kestova
