/*
 * Stacks the pages, a thin strip that takes the back swipe, and the bar, in that order from bottom
 * to top. The navigation controller pushes its state in: showBar() fills the bar, and layOutPage()
 * then places a page by the bar's height and hidden state, so it has to come second. Swipes and
 * button clicks go back out through the callbacks handed in.
 */
#include "platform/ui/screen/navigation_view.h"

#include "platform/runtime/literals.h"
#include "platform/ui/button.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/text.h"

#include <QMouseEvent>
#include <QPainter>

namespace kestova {
namespace {

constexpr int kTitleFontSize = 18;
constexpr int kButtonFontSize = 16;
constexpr int kButtonMargin = 6;
constexpr int kButtonPadding = 10;
constexpr int kMaxButtonWidth = 110;
constexpr QSize kIconSize{25, 25};
constexpr QColor kHairlineColor{0, 0, 0, 30};
constexpr int kSwipeEdgeWidth = 10;
constexpr int kSwipeDistance = 80;

QImage backArrow(const QColor& color) {
    // Drawn at the screen's pixel density but in coordinates of 25 by 25: at a scale of 2 the
    // image has 50 by 50 pixels.
    QImage image(kIconSize * screenScale(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(screenScale());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({{15, 4.5}, {7, 12.5}, {15, 20.5}}));
    return image;
}

class SwipeEdge : public QWidget {
public:
    SwipeEdge(QWidget* parent, Work onSwipe) : QWidget(parent), onSwipe_(std::move(onSwipe)) {}

protected:
    // An unaccepted press would go on to the parent. Accepting it brings the release here too,
    // even from far outside the strip.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // Counted from the strip's left edge, wherever the press began: a release at 80 goes back,
        // one at 79 does not.
        if (event->position().x() >= kSwipeDistance) {
            onSwipe_();
        }
    }

private:
    Work onSwipe_;
};

} // namespace

class NavigationView::Bar : public QWidget {
public:
    explicit Bar(QWidget* parent)
        : QWidget(parent), title_(new Label(this)), button_(new Button(u"back"_s, this)) {
        setObjectName(u"navigationBar"_s);
        resize(parent->width(), safeAreaInsets().top() + kNavigationBarHeight);
        title_->setFont(boldSystemFont(kTitleFontSize));
        title_->setWordWrap(false);
        button_->setFont(systemFont(kButtonFontSize));
        button_->setImageSize(kIconSize);
        connect(button_, &QAbstractButton::clicked, this, [this] {
            // The action may pop a page, and the refresh that follows replaces action_ while it
            // still runs; the copy keeps it alive.
            if (const Work action = action_) {
                action();
            }
        });
    }

    void set(const BarAppearance& appearance, const QString& title,
             const std::optional<BarButton>& button) {
        appearance_ = appearance;
        button_->setVisible(button.has_value());
        // Without a button a default one is still laid out, unseen, because setTitle() takes its
        // margins from the button. That is also why the title comes second.
        setButton(button.value_or(BarButton{}));
        setTitle(title);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), appearance_.background);
        if (appearance_.hairline) {
            const double thickness = 1 / devicePixelRatio();
            painter.fillRect(QRectF(0, height() - thickness, width(), thickness), kHairlineColor);
        }
    }

private:
    void setButton(const BarButton& button) {
        const QColor color = button.textColor.isValid() ? button.textColor : appearance_.titleColor;
        action_ = button.action;
        button_->setText(button.text);
        button_->setTextColor(color);
        button_->setAccessibleName(button.accessibleName);

        int contentWidth = kIconSize.width();
        // Text wins over an image; with neither, the back arrow is drawn.
        if (button.text.isEmpty()) {
            button_->setImage(button.image.isNull() ? backArrow(color) : button.image);
        } else {
            button_->setImage({});
            contentWidth = qCeil(textSize(button.text, button_->font()).width());
        }
        // An icon gives 25 + 2 * 10 = 45. A text 100 wide would give 120 and is held to 110.
        const int buttonWidth = std::min(contentWidth + 2 * kButtonPadding, kMaxButtonWidth);
        const bool left = button.side == BarButton::Side::Left;
        button_->setGeometry(left ? kButtonMargin : width() - kButtonMargin - buttonWidth,
                             height() - kNavigationBarHeight, buttonWidth, kNavigationBarHeight);
    }

    void setTitle(const QString& title) {
        // The same margin on both sides keeps the title's box in the middle: in a bar of 375 with
        // a button of 45 it starts at 51 and is 273 wide.
        const int margin = kButtonMargin + button_->width();
        title_->setGeometry(margin, button_->y(), width() - 2 * margin, kNavigationBarHeight);
        title_->setTextColor(appearance_.titleColor);
        title_->setText(title_->fontMetrics().elidedText(title, Qt::ElideRight, title_->width()));
    }

    BarAppearance appearance_;
    Label* title_;
    Button* button_;
    Work action_;
};

NavigationView::NavigationView(QWidget* parent, Work onSwipeBack) : QWidget(parent) {
    resize(parent->size());
    // Children made later lie above earlier ones. The strip therefore gets presses before the
    // pages do, and the bar's button, which can start at 6, gets them before the strip.
    pages_ = new QWidget(this);
    pages_->resize(size());
    swipeEdge_ = new SwipeEdge(this, std::move(onSwipeBack));
    swipeEdge_->resize(kSwipeEdgeWidth, height());
    bar_ = new Bar(this);
}

void NavigationView::showBar(const BarAppearance& appearance, const QString& title,
                             const std::optional<BarButton>& button, bool hidden) {
    bar_->set(appearance, title, button);
    bar_->setHidden(hidden);
}

void NavigationView::setSwipeEnabled(bool enabled) {
    swipeEdge_->setVisible(enabled);
}

void NavigationView::addPage(QWidget* page, bool inFront) {
    // Reparenting hides the page, so show() has to follow.
    page->setParent(pages_);
    inFront ? page->raise() : page->lower();
    page->show();
}

void NavigationView::layOutPage(QWidget* page, bool underBar) {
    // isHidden() speaks of the bar alone; isVisible() would also be false while the window is not
    // yet shown.
    const int top = underBar || bar_->isHidden() ? 0 : bar_->height();
    // Keeps x, which belongs to a slide that may be running.
    page->setGeometry(page->x(), top, width(), height() - top);
}

} // namespace kestova
