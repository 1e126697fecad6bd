#pragma once

#include "platform/ui/animated_value.h"

#include <QWidget>

namespace kestova {

/// A translucent square with a turning activity indicator.
class LoadingBox : public QWidget {
public:
    /// `center` is in the parent's coordinates.
    LoadingBox(QWidget* parent, QPoint center);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnimatedValue turn_{this};
};

} // namespace kestova
