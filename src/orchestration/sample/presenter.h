#pragma once

#include <QString>

#include <memory>

namespace kestova {

// The parts of the sample screen meet through these. Each is named for the direction of its calls.

class KestovaViewToPresenter {
public:
    virtual ~KestovaViewToPresenter() = default;
    virtual void handleButtonTap() = 0;
};

struct KestovaPresenterToView {
    virtual ~KestovaPresenterToView() = default;
};

struct KestovaPresenterToInteractor {
    virtual ~KestovaPresenterToInteractor() = default;
};

struct KestovaInteractorToPresenter {
    virtual ~KestovaInteractorToPresenter() = default;
};

struct KestovaPresenterToRouter {
    virtual ~KestovaPresenterToRouter() = default;
};

struct KestovaInteractor : KestovaPresenterToInteractor {
    std::weak_ptr<KestovaInteractorToPresenter> presenter;
};

struct KestovaRouter : KestovaPresenterToRouter {};

struct KestovaPresenter : KestovaViewToPresenter, KestovaInteractorToPresenter {
    /// Prints the meta information, and starts the flow over the view if that is still there.
    void handleButtonTap() override;

    std::weak_ptr<KestovaPresenterToView> view;
    std::shared_ptr<KestovaPresenterToInteractor> interactor;
    std::shared_ptr<KestovaPresenterToRouter> router;
    QString clientCfg;
};

} // namespace kestova
