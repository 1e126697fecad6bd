#pragma once

#include "platform/runtime/threads/timer.h"
#include "platform/ui/animated_value.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

namespace kestova {

/// A bubble with a picture, a text or both, which fades in at the centre of the screen and soon
/// fades out again. Every call shows a new one. Main thread only.
class HXToast : public QWidget {
public:
    static constexpr QColor kDefaultBackground{0, 0, 0, 204};
    static QFont defaultFont();

    static void showText(const QString& text, const QFont& withFont = defaultFont(),
                         const QColor& textColor = Qt::white,
                         const QColor& backgroundColor = kDefaultBackground);

    /// Without picture and text, or without a screen, nothing is shown.
    static void showImage(const QImage& image, const QString& withText = {},
                          const QFont& withFont = defaultFont(),
                          const QColor& textColor = Qt::white,
                          const QColor& backgroundColor = kDefaultBackground);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// A new, empty bubble on the main screen; null when there is none.
    static HXToast* sharedView();
    explicit HXToast(QWidget* screen);

    void layOut();
    void fadeInAndOut();

    QImage image_;
    QString text_;
    QColor textColor_;
    QColor backgroundColor_;
    QRectF imageFrame_;
    QRectF textFrame_;
    AnimatedValue opacity_{this};
    Timer timer_;
};

} // namespace kestova
