#include "kestova/configurator.h"

#include "orchestration/sample/entry_screen.h"
#include "orchestration/sample/presenter.h"
#include "platform/runtime/lifetime.h"

namespace kestova {

KestovaConfigurator& KestovaConfigurator::shared() {
    return immortal<KestovaConfigurator>();
}

std::shared_ptr<ViewController> KestovaConfigurator::createModule(const QString& clientCfg) const {
    const auto screen = std::make_shared<KestovaViewController>();
    const auto interactor = std::make_shared<KestovaInteractor>();
    const auto presenter = std::make_shared<KestovaPresenter>();

    presenter->clientCfg = clientCfg;
    presenter->view = screen;
    presenter->interactor = interactor;
    presenter->router = std::make_shared<KestovaRouter>();
    interactor->presenter = presenter;
    screen->setPresenter(presenter);
    return screen;
}

} // namespace kestova
