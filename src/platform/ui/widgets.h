#pragma once

#include "platform/ui/drawing.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

namespace kestova {

void setBackgroundColor(QWidget* widget, const QColor& color);

/// Deletes the widget on the main thread, after the event that is being handled there. Any thread.
void deleteOnMain(const QPointer<QWidget>& widget);

/// Moves the keyboard focus to the next or previous control inside `container`, and never out of
/// it. Always true, as `focusNextPrevChild` wants it.
bool cycleFocusWithin(QWidget* container, bool next);

/// The first direct child that is a `View`; null when there is none.
template <class View>
View* firstSubview(const QWidget* parent) {
    for (QObject* child : parent->children()) {
        if (auto* view = dynamic_cast<View*>(child)) {
            return view;
        }
    }
    return nullptr;
}

/// Shows a picture, or nothing for a null one. It lets the mouse through.
class ImageView : public QWidget {
public:
    explicit ImageView(QImage image = {}, QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    void setImage(const QImage& image);
    void setGravity(Gravity gravity);

    /// Turns the picture clockwise about its centre, once a second, for as long as the view lives.
    void startSpinning();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    Gravity gravity_ = Gravity::AspectFit;
    double degrees_ = 0;
};

} // namespace kestova
