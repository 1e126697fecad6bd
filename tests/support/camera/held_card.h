#pragma once

#include <QImage>
#include <QRect>

namespace kestova::test {

/// Where the card lies in the sample frames of its front and back.
inline constexpr QRect kSampleCardRect{65, 660, 950, 600};

/// The card of a sample frame as a camera whose pictures have `size` sees it held up: level,
/// centred and filling `share` of the picture's width, over the desk that the sample shows above
/// the card.
QImage cardHeldUp(const QImage& sample, QSize size, double share);

} // namespace kestova::test
