#pragma once

#include "kestova/main_screen.h"

#include <QWidget>

namespace kestova {

/// The strip at the top of the screen. It shows the time, in the style of the front controller.
class StatusBar : public QWidget {
public:
    StatusBar(MainScreen* screen, QWidget* portrait);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    MainScreen* screen_;
};

} // namespace kestova
