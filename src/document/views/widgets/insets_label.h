#pragma once

#include "platform/ui/text.h"

#include <QMargins>
#include <QWidget>

#include <optional>

namespace kestova {

/// A text in a rounded bubble that keeps a margin around it.
class OstraKSVInsetsLabel : public Label {
public:
    explicit OstraKSVInsetsLabel(QWidget* parent);

    void setBubbleColor(const QColor& color);

    /// With the margins, and at most `maxWidth` wide. An empty text takes no room.
    QSize sizeWithin(int maxWidth) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor bubbleColor_;
};

/// Holds a bubble in its middle, in its own font. The bubble grows with its text.
class OstraKSVInsetsLabelView : public QWidget {
public:
    explicit OstraKSVInsetsLabelView(QWidget* parent);

    const std::optional<QString>& text() const { return text_; }
    void setText(const std::optional<QString>& text);
    void setTextColor(const QColor& color) { label_->setTextColor(color); }
    void setTextAlignment(Qt::Alignment alignment) { label_->setAlignment(alignment); }
    /// A lit bubble is blue, any other in the colour of the frame's surround.
    void setIsLight(bool isLight);

    /// The room around the bubble.
    void setContentInsets(const QMargins& insets);
    /// The most that the bubble and that room take together; the text wraps to keep to it.
    void setPreferredMaxLayoutWidth(int width);

    /// The bubble and the room around it. An empty text leaves the room, and no text nothing.
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutLabel();

    OstraKSVInsetsLabel* label_;
    const QColor normalColor_;
    std::optional<QString> text_;
    QMargins contentInsets_;
    int preferredMaxLayoutWidth_ = QWIDGETSIZE_MAX;
};

/// The tip of the fancy views, as large as the screen at first. `parent` owns it.
OstraKSVInsetsLabelView* addTipBubble(QWidget* parent);

} // namespace kestova
