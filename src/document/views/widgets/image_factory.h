#pragma once

#include <QImage>
#include <QWidget>

namespace kestova {

class ImageView;

inline constexpr QLatin1StringView kDocSuccessObjectName{"documentSuccess"};

/// The pictures that the document views have whatever the theme. Each call draws a new one.
class OstraKSVImageFactory {
public:
    OstraKSVImageFactory() = delete;

    /// A check mark in a circle, on a dark rounded square.
    static QImage successImage();

    // White outlines that show where the parts of a card belong.

    static QImage peopleImage();
    static QImage chipImage();
};

/// The success image in the middle of the screen, hidden. `parent` covers the screen and owns it.
ImageView* addSuccessView(QWidget* parent);

} // namespace kestova
