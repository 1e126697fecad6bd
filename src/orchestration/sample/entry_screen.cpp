#include "orchestration/sample/entry_screen.h"

#include "kestova/configurator.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/ui/button.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/text.h"

#include <QVBoxLayout>

namespace kestova {
namespace {

constexpr int kMargin = 24;
constexpr int kSpacing = 12;
constexpr int kHeadingFontSize = 26;
constexpr int kBodyFontSize = 16;
constexpr QColor kBodyColor{0x66, 0x70, 0x85};
constexpr int kButtonHeight = 52;
constexpr int kButtonRadius = 12;

Button* makeStartButton() {
    auto* button = new Button(kStartButtonName);
    button->setText(u"Start verification"_s);
    button->setFont(boldSystemFont(kBodyFontSize));
    button->setTextColor(Qt::white);
    button->setBackground(kAccentColor, kButtonRadius);
    button->setFixedHeight(kButtonHeight);
    return button;
}

} // namespace

void KestovaViewController::setPresenter(std::shared_ptr<KestovaViewToPresenter> presenter) {
    presenter_ = std::move(presenter);
}

void KestovaViewController::didTappedButton() {
    if (presenter_) {
        presenter_->handleButtonTap();
    }
}

void KestovaViewController::viewDidLoad() {
    Button* button = makeStartButton();
    QObject::connect(button, &QAbstractButton::clicked,
                     [tap = weakly(this, [this] { didTappedButton(); })] { tap(); });

    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin + safeAreaInsets().bottom());
    layout->setSpacing(kSpacing);
    layout->addStretch();
    layout->addWidget(
        new Label(u"Verify your identity"_s, boldSystemFont(kHeadingFontSize), kTextColor));
    layout->addWidget(new Label(u"You need a camera and good light. It takes about a minute."_s,
                                systemFont(kBodyFontSize), kBodyColor));
    layout->addStretch();
    layout->addWidget(button);
}

} // namespace kestova
