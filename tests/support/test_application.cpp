#include "support/test_application.h"

#include "platform/devices/cameras.h"
#include "platform/devices/display.h"
#include "platform/devices/motion.h"
#include "platform/runtime/literals.h"
#include "platform/storage/folders.h"

#include <QLocale>

#include <unistd.h>

namespace kestova::test {

TestApplication::TestApplication(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(storage_.path()));
    qputenv("QT_LOGGING_RULES", "qt.webenginecontext=false;" + qgetenv("QT_LOGGING_RULES"));
    if (geteuid() == 0) {
        // Chromium refuses to start its sandbox as root.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    setStorageRoot(storage_.filePath(u"storage"_s));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // No test switches on the developer's own camera or changes the screen's brightness.
    CameraSystem::replace(std::make_shared<CameraSystem>());
    MotionSource::replace(std::make_shared<MotionSource>());
    Display::replace(std::make_shared<Display>());

    application_.emplace(argc, argv);
    QApplication::setOrganizationDomain(u"kestova.example"_s);
    QApplication::setApplicationName(u"tests"_s);
    QApplication::setApplicationVersion(u"1.0"_s);
}

} // namespace kestova::test
