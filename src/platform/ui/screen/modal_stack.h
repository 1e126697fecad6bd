#pragma once

#include "kestova/view_controller.h"
#include "platform/ui/screen/transition.h"

#include <memory>
#include <vector>

namespace kestova {

/// The root controller of a screen and the controllers presented over it.
class ModalStack {
public:
    using Controller = std::shared_ptr<ViewController>;

    explicit ModalStack(MainScreen& screen) : screen_(screen) {}

    void setRoot(const Controller& root);
    bool present(const Controller& controller, bool animated, Work completion);
    void dismiss(const Controller& controller, bool animated, Work completion);

    // Null when there is none.
    Controller root() const;
    Controller front() const;
    Controller above(const Controller& controller) const;

private:
    void attach(const Controller& controller);
    static void detach(const Controller& controller);
    void dropFront();

    MainScreen& screen_;
    std::vector<Controller> controllers_;
    Transition transition_;
};

} // namespace kestova
