#pragma once

#include "kestova/view_controller.h"
#include "orchestration/sample/presenter.h"

#include <memory>

namespace kestova {

/// The sample screen: a few words and one button.
class KestovaViewController : public ViewController, public KestovaPresenterToView {
public:
    void setPresenter(std::shared_ptr<KestovaViewToPresenter> presenter);
    void didTappedButton();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<KestovaViewToPresenter> presenter_;
};

} // namespace kestova
