#pragma once

#include "kestova/navigation_controller.h"
#include "platform/runtime/threads/work.h"
#include "platform/ui/screen/transition.h"

#include <QWidget>

#include <optional>

namespace kestova {

/// The widgets of a navigation controller: its pages, the bar, and the edge that takes the swipe.
class NavigationView : public QWidget {
public:
    NavigationView(QWidget* parent, Work onSwipeBack);

    void showBar(const BarAppearance& appearance, const QString& title,
                 const std::optional<BarButton>& button, bool hidden);
    void setSwipeEnabled(bool enabled);

    /// Puts `page` in front of the other pages, or behind them.
    void addPage(QWidget* page, bool inFront);
    void layOutPage(QWidget* page, bool underBar);

    Transition& transition() { return transition_; }

private:
    class Bar;

    QWidget* pages_;
    QWidget* swipeEdge_;
    Bar* bar_;
    Transition transition_;
};

} // namespace kestova
