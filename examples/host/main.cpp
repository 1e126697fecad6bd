#include "autopilot.h"
#include "options.h"
#include "progress.h"
#include "screen_watcher.h"
#include <kestova/camera.h>
#include <kestova/configurator.h>
#include <kestova/main_screen.h>
#include <kestova/navigation_controller.h>
#include <kestova/sdk.h>
#include <kestova/tessel_facade.h>
#include <kestova/web.h>

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>

#include <cstdio>
#include <stdexcept>

namespace host {
namespace {

constexpr int kUsageError = 2;

void saveScreenshot(QWidget& screen, const QString& folder, int number) {
    const QString path = QDir(folder).filePath(QString::asprintf("%02d.png", number));
    if (!screen.grab().save(path)) {
        qWarning("cannot write %s", qUtf8Printable(path));
    }
}

/// Closing the window breaks the flow off, and the application ends with its answer.
void endFlowWithWindow(Progress& progress) {
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qApp, &QApplication::lastWindowClosed, [&progress] {
        auto& flow = kestova::KSVTesselFacade::sharedInstance();
        flow.isBusy() ? flow.exit() : progress.flowWasInterrupted({});
    });
}

int run(const Options& options) {
    if (options.asksForCamera) {
        return kestova::hasCamera(kestova::CameraPosition::Front) ? 0 : 1;
    }
    setUpCameras(options);
    const auto progress = Progress::follow(options);
    endFlowWithWindow(*progress);

    const auto entry = kestova::KestovaConfigurator::shared().createModule(options.clientConfig);
    entry->setTitle("Kestova");
    kestova::MainScreen screen(nullptr, options.screenSize.isEmpty()
                                            ? kestova::MainScreen::kDefaultSize
                                            : options.screenSize);
    screen.setRootViewController(kestova::NavigationController::withRoot(entry));
    screen.show();

    int screenshots = 0;
    std::optional<ScreenWatcher> watcher;
    if (options.isUnattended || !options.screenshotFolder.isEmpty()) {
        watcher.emplace(screen, [&](const Sight& sight, std::chrono::milliseconds rest) {
            const bool isLoading = sight.page && sight.pageButton.isEmpty();
            if (rest.count() == 0 && !isLoading && !options.screenshotFolder.isEmpty()) {
                saveScreenshot(screen, options.screenshotFolder, ++screenshots);
            }
            if (options.isUnattended) {
                actUnattended(screen, sight, rest);
            }
        });
    }
    return QApplication::exec();
}

} // namespace
} // namespace host

int main(int argc, char** argv) {
    kestova::prepareWebContainer();
    const QApplication application(argc, argv);
    QApplication::setOrganizationDomain("kestova.example");
    QApplication::setApplicationName("kestova-host");
    QApplication::setApplicationVersion("1.0");
    QLoggingCategory::setFilterRules("kestova.sample.debug=false\nqt.webenginecontext=false");

    kestova::KestovaSdk::init();
    try {
        return host::run(host::parseOptions(QApplication::arguments()));
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "kestova-host: %s\n", error.what());
        return host::kUsageError;
    }
}
