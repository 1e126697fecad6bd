#pragma once

#include "platform/ui/text.h"

#include <QMargins>
#include <QWidget>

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

/// Holds the tip bubble of the fancy views in its middle. The bubble grows with its text.
class OstraKSVInsetsLabelView : public QWidget {
public:
    /// As large as the screen, at first.
    explicit OstraKSVInsetsLabelView(QWidget* parent);

    QString text() const { return label_->text(); }
    void setText(const QString& text);
    /// A lit bubble is blue, any other in the colour of the frame's surround.
    void setIsLight(bool isLight);

    /// The bubble and the room around it.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutLabel();

    OstraKSVInsetsLabel* label_;
    const QColor normalColor_;
};

} // namespace kestova
