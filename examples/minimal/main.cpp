#include <kestova/facade.h>
#include <kestova/main_screen.h>
#include <kestova/navigation_controller.h>
#include <kestova/web.h>

#include <QApplication>

int main(int argc, char** argv) {
    using namespace kestova;
    prepareWebContainer();
    QApplication application(argc, argv);

    const auto page = std::make_shared<ViewController>();
    MainScreen screen; // An ordinary QWidget.
    screen.setRootViewController(NavigationController::withRoot(page));
    screen.show();

    const QString clientConfig = QApplication::arguments().value(1); // From your server.
    const auto finish = [](const KSVResponse& response) {
        qInfo() << response.retcode;
        QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
    };
    KSVFacade::sharedInstance().startWithRequest(
        {clientConfig, {{kKSVCurrentViewControllerKey, QVariant::fromValue(page)}}},
        /*completeCallback=*/finish, /*interruptCallback=*/finish);
    return QApplication::exec();
}
