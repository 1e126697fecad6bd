#pragma once

#include "platform/ui/animated_value.h"
#include "platform/ui/button.h"

namespace kestova {

// The object names by which tests and unattended hosts find the flow's buttons.
inline constexpr QLatin1StringView kDocCaptureButtonName{"capture"};
inline constexpr QLatin1StringView kDocSubmitButtonName{"submit"};
inline constexpr QLatin1StringView kDocRetakeButtonName{"retake"};

/// The shutter: a disc in a ring. The disc gives way for a moment at each press.
class KSVCaptureButton : public Button {
public:
    /// `borderColor` fills the gap between the two, which are in `normalColor`.
    KSVCaptureButton(QPointF center, const QColor& borderColor, const QColor& normalColor,
                     QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor borderColor_;
    QColor normalColor_;
    AnimatedValue discScale_{this, 1};
};

/// The pair under a picture: retake on the left, submit on the right.
struct DocChoiceButtons {
    /// Both start hidden, at `top` of `parent`, which is as wide as the screen and owns them. Their
    /// colours are the theme's `keyPrefix` + "submit_bg", "submit_border_color" and so on.
    DocChoiceButtons(const QString& keyPrefix, double top, QWidget* parent);

    void setVisible(bool visible) const;

    Button* retake;
    Button* submit;
};

} // namespace kestova
