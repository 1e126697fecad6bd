/*
 * Makes a picture of one colour; the fill matters because a new QImage of a given size holds
 * uninitialized pixels.
 */
#pragma once

#include <QColor>
#include <QImage>

namespace kestova::test {

inline QImage solidImage(QSize size, const QColor& color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace kestova::test
