#pragma once

#include "platform/ui/text.h"

namespace kestova {

/// A label of a fixed size, in the colour of the frame's tips.
class DocTipLabel : public Label {
public:
    DocTipLabel(const QRectF& frame, int fontSize, int maxLines, QWidget* parent);

    /// What does not fit the lines is cut off with an ellipsis.
    void setTip(const QString& tip);

private:
    int maxLines_;
};

} // namespace kestova
