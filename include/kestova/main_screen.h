#pragma once

#include "kestova/export.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace kestova {

class ModalStack;
class StatusBar;
class ViewController;

/// The portrait screen on which every page, capture and alert appears. A host makes one and embeds
/// it like any other widget, or shows it as a window. Main thread only.
///
/// The flows are laid out for a phone held upright. A size that is wide, or shorter for its width
/// than a phone of 375 by 667, gets such a portrait screen as tall as itself in its middle, with
/// black on either side.
class KESTOVA_EXPORT MainScreen : public QWidget {
public:
    static constexpr QSize kDefaultSize{375, 812};

    /// The size is in logical pixels and never changes.
    explicit MainScreen(QWidget* parent = nullptr, QSize size = kDefaultSize);
    ~MainScreen() override;

    /// The screen made last; null when it is gone.
    static MainScreen* current();

    /// Takes everything else off the screen. Null leaves it empty.
    void setRootViewController(std::shared_ptr<ViewController> controller);
    std::shared_ptr<ViewController> rootViewController() const;

    /// The controller presented last, or else the root.
    std::shared_ptr<ViewController> frontViewController() const;

    /// Lays `overlay` over the whole screen: above every controller, present or future, and below
    /// every alert. It takes all mouse and keyboard input until it is deleted. The screen owns it.
    void addOverlay(QWidget* overlay);

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class ModalStack;
    friend class ViewController;

    /// The screen whose portrait part holds `widget`.
    static MainScreen* holding(const QWidget* widget);

    void addAlert(QWidget* alert);
    QWidget* inputOwner() const;
    void restack();

    /// The portrait part, which holds every controller's view, overlay and alert.
    QWidget* portrait_;
    std::unique_ptr<ModalStack> modalStack_;
    StatusBar* statusBar_;
    std::vector<QPointer<QWidget>> overlays_;
    std::vector<QPointer<QWidget>> alerts_;
};

} // namespace kestova
