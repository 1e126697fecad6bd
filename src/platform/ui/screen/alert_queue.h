#pragma once

#include "kestova/alert.h"
#include "kestova/view_controller.h"
#include "platform/runtime/threads/work.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace kestova {

/// An alert that waits for its turn on a controller, or is up there. Main thread.
class PendingAlert : public std::enable_shared_from_this<PendingAlert> {
public:
    PendingAlert(std::weak_ptr<ViewController> controller, Alert alert, Work otherwise);

    /// Takes the alert away, whether it still waits or is up, and runs none of its actions nor
    /// `otherwise`. An alert that has already been answered stays answered.
    void withdraw();

private:
    friend std::shared_ptr<PendingAlert> presentAlertInTurn(
        const std::weak_ptr<ViewController>& controller, const Alert& alert, const Work& otherwise);

    void tryToShow();

    std::weak_ptr<ViewController> controller_;
    /// Until it is shown or withdrawn.
    std::optional<Alert> alert_;
    Work otherwise_;
    /// Once it is shown.
    QPointer<QWidget> view_;
};

/// Shows `alert` on `controller` as soon as that has no other. When the controller is gone or on no
/// screen by then, `otherwise` runs instead. The caller may keep the handle to withdraw the alert.
std::shared_ptr<PendingAlert> presentAlertInTurn(const std::weak_ptr<ViewController>& controller,
                                                 const Alert& alert, const Work& otherwise = {});

/// Hears which button of an alert was pressed, by its place among the alert's buttons.
using AlertChoice = std::function<void(std::size_t button)>;

/// The alerts of one owner, shown one at a time in the order in which they came, each in its turn
/// with those of others on its controller. An alert that another has come behind only makes way
/// for it: the later one tells what has happened since, so its answer is the one that counts.
/// An alert that is taken away without a button, by `ViewController::dismissAlert` or with its
/// controller, is answered as by its first button, which is the way out that each alert offers.
/// Main thread, but it may be released on any thread; a button pressed after that only closes
/// its alert.
class AlertSequence {
public:
    AlertSequence();

    /// Once a controller is gone or on no screen, its alerts and those behind them are dropped.
    /// `overtaken` hears of an answer whose action a later alert has taken the place of.
    void add(std::weak_ptr<ViewController> controller, Alert alert, AlertChoice overtaken = {});
    /// Takes every alert away, shown or waiting, and runs none of their actions.
    void withdrawAll();

private:
    struct Waiting {
        std::weak_ptr<ViewController> controller;
        Alert alert;
        AlertChoice overtaken;
    };
    struct State {
        /// The first is on the screen, or waiting for an alert of someone else to go.
        std::deque<Waiting> waiting;
        std::shared_ptr<PendingAlert> shown;
        /// Counts the alerts put up, the withdrawals and the alerts dropped, so that an answer to
        /// an alert that is no longer the first is no answer.
        quint64 turn = 0;
    };

    static void showFirst(const std::shared_ptr<State>& state);
    static void answer(const std::shared_ptr<State>& state, quint64 turn, std::size_t button);

    std::shared_ptr<State> state_;
};

} // namespace kestova
