#pragma once

#include "platform/ui/text.h"

#include <QAbstractButton>
#include <QBrush>
#include <QColor>
#include <QImage>

#include <optional>

namespace kestova {

inline constexpr QColor kAccentColor{0x16, 0x6F, 0xF2};

/// A flat button: a rounded background, an image and a text, each of them optional. It looks the
/// same under every desktop style, and answers to the mouse, Space and Enter.
class Button : public QAbstractButton {
public:
    /// `name` is the object name, by which tests and unattended hosts find the button. One without
    /// a text also needs an accessible name.
    explicit Button(const QString& name, QWidget* parent = nullptr);

    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    void setBackground(const QBrush& brush, double cornerRadius = 0);
    void setBorder(const QColor& color, double width = 1);

    const QImage& image() const { return image_; }
    /// Fitted into the button, or into the image size if one is set, and centred.
    void setImage(const QImage& image);
    void setImageSize(QSizeF size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintBackground(QPainter& painter) const;
    void paintFocusRing(QPainter& painter) const;

    QColor textColor_ = kTextColor;
    QBrush background_;
    QColor borderColor_;
    double borderWidth_ = 0;
    double cornerRadius_ = 0;
    QImage image_;
    std::optional<QSizeF> imageSize_;
};

} // namespace kestova
