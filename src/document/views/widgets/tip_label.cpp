/*
 * Shows a tip in a fixed rectangle, shortening the text until its wrapped height fits the
 * permitted lines.
 */
#include "document/views/widgets/tip_label.h"

#include "document/views/theme.h"

#include <QFontMetricsF>

namespace kestova {

DocTipLabel::DocTipLabel(const QRectF& frame, int fontSize, int maxLines, QWidget* parent)
    : Label({}, systemFont(fontSize), docThemeColor(kDocFrameTipsColorKey), parent),
      maxLines_(maxLines) {
    setGeometry(frame.toRect());
}

void DocTipLabel::setTip(const QString& tip) {
    // Half a line of slack: with two lines of spacing 20 the limit is 50, which admits 40 and
    // refuses 60.
    const double maxHeight = (maxLines_ + 0.5) * QFontMetricsF(font()).lineSpacing();
    QString shown = tip;
    for (qsizetype length = tip.size() - 1;
         length > 0 && textSize(shown, font(), width()).height() > maxHeight; --length) {
        // Cutting just before a low surrogate would leave half a character, so that length is
        // passed over.
        if (!tip[length].isLowSurrogate()) {
            shown = tip.first(length).trimmed() + u'…';
        }
    }
    setText(shown);
}

} // namespace kestova
