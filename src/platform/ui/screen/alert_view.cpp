/*
 * Lays out an alert once, in the constructor, as a white card in the middle of a dimmed screen,
 * and reports the button chosen. The layout runs from top to bottom: addTexts and addButtons each
 * take a top edge and return the bottom edge they reached, from which the card gets its height. A
 * click goes through choose, which closes the alert before it runs the button's action.
 */
#include "platform/ui/screen/alert_view.h"

#include "platform/runtime/literals.h"
#include "platform/ui/button.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace kestova {
namespace {

constexpr int kCardWidth = 296;
constexpr int kCardRadius = 20;
constexpr int kPadding = 22;
// 296 - 2 * 22 = 252, the width shared by texts and buttons.
constexpr int kContentWidth = kCardWidth - 2 * kPadding;
constexpr int kGap = 10;
constexpr int kButtonHeight = 44;
constexpr int kButtonRadius = 12;
constexpr int kTitleFontSize = 17;
constexpr int kMessageFontSize = 14;
constexpr int kButtonFontSize = 15;
constexpr QColor kDimColor{8, 12, 24, 125};
constexpr QColor kMessageColor{0x55, 0x5E, 0x70};
constexpr QColor kQuietButtonColor{0xEE, 0xF1, 0xF6};
constexpr QLatin1StringView kScrollBarStyle{
    "QScrollBar { width: 12px; background: white; }"
    "QScrollBar::handle { margin: 0 8px 0 0; border-radius: 2px; background: #c5cbd6; }"
    "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"};

QFont buttonFont() {
    return systemFont(kButtonFontSize, QFont::DemiBold);
}

int addParagraph(QWidget* parent, int top, const QString& text, const QFont& font,
                 const QColor& color) {
    if (text.isEmpty()) {
        return top;
    }
    auto* label = new Label(text, font, color, parent);
    // The gap only separates paragraphs: without a title, the message starts at 0.
    label->move(0, top == 0 ? 0 : top + kGap);
    label->fitHeight(kContentWidth);
    return label->y() + label->height();
}

} // namespace

AlertView::AlertView(Alert alert, Work close)
    : alert_(std::move(alert)), close_(std::move(close)), card_(new QWidget(this)) {
    setObjectName(kAlertObjectName);
    setAccessibleName(alert_.title);
    setAccessibleDescription(alert_.message);
    // A click on the dimmed area gives the view itself the focus, so that keys still arrive in
    // keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);

    const QSize screen = screenSize();
    // The texts get at most half the screen's height and scroll beyond that.
    const int textsBottom = addTexts(kPadding, screen.height() / 2);
    card_->resize(kCardWidth, addButtons(textsBottom + kPadding) + kPadding);
    card_->move((screen.width() - kCardWidth) / 2, (screen.height() - card_->height()) / 2);
}

int AlertView::addTexts(int top, int maxHeight) {
    // Has no parent until setWidget below makes the scroll area its owner.
    auto* texts = new QWidget;
    int height = addParagraph(texts, 0, alert_.title, systemFont(kTitleFontSize, QFont::DemiBold),
                              kTextColor);
    height =
        addParagraph(texts, height, alert_.message, systemFont(kMessageFontSize), kMessageColor);
    // The scroll area does not resize its widget, so this size decides how far it scrolls.
    texts->resize(kContentWidth, height);

    // A page may send any amount of text, which must not push the buttons off the screen.
    auto* scroller = new QScrollArea(card_);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(height > maxHeight ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
    scroller->verticalScrollBar()->setStyleSheet(kScrollBarStyle);
    scroller->setWidget(texts);
    setBackgroundColor(scroller, Qt::white);
    // Wider than the texts by the right padding, so it reaches the card's edge. The 12 pixels of
    // the scroll bar fit into those 22, and the texts keep their width.
    scroller->setGeometry(kPadding, top, kContentWidth + kPadding, std::min(height, maxHeight));
    return top + scroller->height();
}

int AlertView::addButtons(int top) {
    const bool sideBySide = buttonsFitSideBySide();
    // Side by side, each is (252 - 10) / 2 = 121 wide: the first starts at 22, the second at 153,
    // and that one ends at 274, just before the right padding.
    QRect frame(kPadding, top, sideBySide ? (kContentWidth - kGap) / 2 : kContentWidth,
                kButtonHeight);
    // Without buttons this takes back the padding the caller added, so the card ends one padding
    // below the texts.
    int bottom = top - kPadding;
    for (std::size_t index = 0; index < alert_.buttons.size(); ++index) {
        // The last button is the highlighted one, and so is a single button.
        const bool last = index + 1 == alert_.buttons.size();
        auto* button = new Button(u"alertButton%1"_s.arg(index), card_);
        button->setText(alert_.buttons[index].title);
        // Replaces the font set by Button's constructor; buttonsFitSideBySide measures with this
        // one.
        button->setFont(buttonFont());
        button->setTextColor(last ? QColor(Qt::white) : kTextColor);
        button->setBackground(last ? kAccentColor : kQuietButtonColor, kButtonRadius);
        button->setGeometry(frame);
        // The index stays valid because the buttons are made from the list that choose reads.
        connect(button, &QAbstractButton::clicked, this, [this, index] { choose(index); });

        // QRect::bottom() would be one pixel less.
        bottom = frame.y() + frame.height();
        frame.translate(sideBySide ? QPoint(frame.width() + kGap, 0)
                                   : QPoint(0, kButtonHeight + kGap));
    }
    return bottom;
}

bool AlertView::buttonsFitSideBySide() const {
    return alert_.buttons.size() == 2 &&
           std::ranges::all_of(alert_.buttons, [](const AlertButton& button) {
               // The limit is 126 - 20 = 106 of a button's 121 pixels, which leaves room beside
               // the title. One longer title stacks both buttons.
               return textSize(button.title, buttonFont()).width() <= kContentWidth / 2 - 2 * kGap;
           });
}

void AlertView::choose(std::size_t index) {
    // A closed alert has left the screen, and waits to be deleted.
    if (!parentWidget()) {
        return;
    }
    // Copied first, so that nothing of this view is needed once close_ has run.
    const Work action = alert_.buttons[index].action;
    close_();
    if (action) {
        runContained(action);
    }
}

void AlertView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kDimColor);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The card is a plain widget that paints no background, so its shape is drawn here, behind its
    // children.
    painter.drawRoundedRect(card_->geometry(), kCardRadius, kCardRadius);
}

// Every key ends here: Escape must not reach a dialog of the host that embeds the screen.
void AlertView::keyPressEvent(QKeyEvent* event) {
    // Key events arrive accepted, and neither ignore() nor the base class is called, so they do
    // not travel on to a parent.
    const int key = event->key();
    if (key == Qt::Key_Right || key == Qt::Key_Down) {
        cycleFocusWithin(this, true);
    } else if (key == Qt::Key_Left || key == Qt::Key_Up) {
        cycleFocusWithin(this, false);
    }
}

} // namespace kestova
