#pragma once

#include "engine/records/document_records.h"

#include <QPainterPath>
#include <QWidget>

namespace kestova {

/// Covers the screen, and marks the corners of the card that the engine found.
class OstraCardLocationView : public QWidget {
public:
    static constexpr double kLineWidth = 3;

    explicit OstraCardLocationView(QWidget* parent);

    /// In fractions of the camera's picture.
    void updateLocation(const LYQuad& points);
    /// Blue instead of white.
    void setIsLight(bool isLight);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath marks_;
    bool isLight_ = false;
};

} // namespace kestova
