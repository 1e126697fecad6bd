#pragma once

#include "kestova/alert.h"
#include "platform/runtime/threads/work.h"

#include <QWidget>

namespace kestova {

/// An alert's card over a dimmed screen. Nothing but one of its buttons closes it.
class AlertView : public QWidget {
public:
    /// A button calls `close`, then its own action.
    AlertView(Alert alert, Work close);

    const Alert& alert() const { return alert_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Each takes the top of its part and gives the bottom, in the card's coordinates.
    int addTexts(int top, int maxHeight);
    int addButtons(int top);
    bool buttonsFitSideBySide() const;
    void choose(std::size_t index);

    Alert alert_;
    Work close_;
    QWidget* card_;
};

} // namespace kestova
